#pragma once

#include <map>
#include <string>

#include "vcl/controls/Backend.h"
#include "vcl/controls/Component.h"

namespace vcl {

// The modal open-picture dialog. FileName keeps the full path chosen last and is handed
// to the dialog again next time. The dialog shows the folder last chosen from the same
// InitialDir, or InitialDir itself: a program that opens it for two kinds of pictures in
// two folders finds each kind where it was last taken from.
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
  std::map<std::string, std::string> lastFolder_;  // by InitialDir
};

// Where a dialog opens for a request, the same for every backend: in the request's folder
// when it exists, with the file name preselected only when the file is in that folder;
// otherwise in the file's own folder, with it preselected.
struct DialogStart {
  std::string folder;       // may be empty: the backend's own choice
  std::string preselected;  // a full path, or empty
};
DialogStart DialogStartOf(const OpenDialogRequest& request);

}  // namespace vcl
