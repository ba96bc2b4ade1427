#pragma once

#include <QTranslator>

namespace vcl::qt {

// The Russian for the few texts Qt shows that its own Russian catalogue (qtbase_ru) lacks:
// the file-type names of folders, drives and links in the file dialog.
class RussianTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override;
  bool isEmpty() const override { return false; }
};

}  // namespace vcl::qt
