/*
 * Runs the backend's picture dialog with the stored settings; the chosen name replaces fileName_
 * only when it is accepted.
 */
#include "vcl/controls/OpenPictureDialog.h"

#include "vcl/controls/Application.h"

namespace vcl {

bool TOpenPictureDialog::Execute() {
  if (!Application) return false;
  OpenDialogResult result =
      Application->Backend().RunOpenPictureDialog({filter_, initialDir_, fileName_});
  if (!result.accepted) return false;
  fileName_ = std::move(result.fileName);
  return true;
}

}  // namespace vcl
