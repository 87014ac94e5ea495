/*
 * Turns held print jobs into a JSON array for scripts, with one object per job in the order given.
 * Each text passes through ListedText first, so its length is bounded and its UTF-8 well formed.
 */
#include "host/common/HeldJobsJson.h"

#include <ctime>

#include "platform/text/Unicode.h"

namespace host {
namespace {

constexpr char32_t kEllipsis = U'\u2026';

std::string IsoTime(time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

std::string ListedText(const std::string& text, size_t longest) {
  std::vector<char32_t> characters = platform::Utf8ToCodePoints(text);
  bool cut = characters.size() > longest;
  // The ellipsis counts within `longest`: 300 characters with longest 256 keep 255 plus "…". With
  // longest 0, only the ellipsis remains.
  if (cut) characters.resize(longest > 0 ? longest - 1 : 0);
  std::string listed;
  for (char32_t c : characters)
    platform::AppendUtf8(&listed, c);
  if (cut) platform::AppendUtf8(&listed, kEllipsis);
  return listed;
}

nlohmann::ordered_json HeldJobsJson(const std::vector<print::HeldJob>& jobs) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const print::HeldJob& job : jobs) {
    list.push_back({{"id", job.id},
                    {"queue", ListedText(job.queue)},
                    {"name", ListedText(job.title)},
                    {"owner", ListedText(job.owner)},
                    {"since", IsoTime(job.since)},
                    {"why", ListedText(print::DescribeHeldReason(job))},
                    {"scheduler-reason", ListedText(job.reasonText)}});
  }
  return list;
}

}  // namespace host
