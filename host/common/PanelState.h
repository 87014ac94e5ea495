// The panel as a person sees it, as JSON: every control the layout named,
// with whichever of its state, texts, enabling and images apply, and where
// the keyboard focus is.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/ui/View.h"

namespace host {

nlohmann::ordered_json PanelStateJson(const platform::View& view);
nlohmann::ordered_json ControlJson(const platform::Control& control);

// Why a person could not operate `control` now; empty when they could.
std::string WhyNotOperable(const platform::Control& control);

}  // namespace host
