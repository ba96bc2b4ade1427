#pragma once

#include <string>

#include "vcl/controls/Component.h"

namespace vcl {

// The modal open-picture dialog. FileName keeps the full path chosen last and is handed
// to the dialog again next time, together with InitialDir.
class TOpenPictureDialog : public TComponent {
 public:
  explicit TOpenPictureDialog(TComponent* owner) : TComponent(owner) {}

  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string f) { filter_ = std::move(f); }
  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(std::string d) { initialDir_ = std::move(d); }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string f) { fileName_ = std::move(f); }

  // True when the user confirmed a name (which may not exist); FileName then holds it.
  bool Execute();

 private:
  std::string filter_, initialDir_, fileName_;
};

}  // namespace vcl
