/*
 * Turns an outside name into safe label text.
 */
#include "host/qt/ShownName.h"

namespace pdedialog {

QString ShownName(const std::string& name) {
  QString shown = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (QChar& c : shown) {
    if (c.category() == QChar::Other_Control) c = QChar::ReplacementCharacter;
  }
  if (shown.size() <= kLongestShownName) return shown;
  qsizetype cut = kLongestShownName - 1;
  // With 80, cut starts at 79, leaving room for the ellipsis; if unit 78 is a high surrogate, only
  // 78 units are kept.
  if (shown.at(cut - 1).isHighSurrogate()) --cut;
  return shown.left(cut) + QChar(0x2026);
}

}  // namespace pdedialog
