/*
 * Answers for a single Qt context by comparing the source text exactly with a small fixed table.
 */
#include "vcl/backends/qt/RussianTexts.h"

#include <cstring>

namespace vcl::qt {

QString RussianTexts::translate(const char* context, const char* sourceText, const char*,
                                int) const {
  struct Text {
    const char* english;
    const char* russian;
  };
  static constexpr Text kFileTypes[] = {
      {"Folder", "Папка"},
      {"Drive", "Диск"},
      {"Shortcut", "Ярлык"},
      {"Unknown", "Неизвестно"},
  };
  // A null string, here or after the loop, sends Qt on to the next installed translator.
  if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
  for (const Text& text : kFileTypes)
    if (std::strcmp(sourceText, text.english) == 0) return QString::fromUtf8(text.russian);
  return {};
}

}  // namespace vcl::qt
