#include "vcl/controls/OpenPictureDialog.h"

#include <filesystem>
#include <system_error>

#include "vcl/controls/Application.h"
#include "vcl/controls/SysUtils.h"
#include "vcl/graphics/platform/File.h"

namespace vcl {

namespace {

bool IsFolder(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_directory(platform::PathFromUtf8(name), ec);
}

// A folder's name without the separator it may end in: Windows' C runtime finds nothing
// at "C:\data\", so the two names of one folder would not compare as one.
std::filesystem::path WithoutTrailingSeparator(const std::string& name) {
  const std::filesystem::path path = platform::PathFromUtf8(name);
  return path.has_relative_path() && !path.has_filename() ? path.parent_path() : path;
}

// Both exist and are one folder, however each is spelled (case, separators, links).
bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return IsFolder(a) && IsFolder(b) &&
         std::filesystem::equivalent(WithoutTrailingSeparator(a), WithoutTrailingSeparator(b), ec);
}

}  // namespace

bool TOpenPictureDialog::Execute() {
  if (!Application) return false;
  std::string folder = initialDir_;
  if (const auto last = lastFolder_.find(initialDir_);
      last != lastFolder_.end() && IsFolder(last->second))
    folder = last->second;
  OpenDialogResult result =
      Application->Backend().RunOpenPictureDialog({filter_, folder, fileName_});
  if (!result.accepted) return false;
  fileName_ = std::move(result.fileName);
  // A typed name in a folder that does not exist leaves the folder to return to as it was.
  if (const std::string chosenFolder = ExtractFilePath(fileName_); IsFolder(chosenFolder))
    lastFolder_[initialDir_] = chosenFolder;
  return true;
}

DialogStart DialogStartOf(const OpenDialogRequest& request) {
  const std::string fileFolder = ExtractFilePath(request.fileName);
  if (!IsFolder(request.initialDir)) return {fileFolder, request.fileName};
  if (!request.fileName.empty() && SameFolder(fileFolder, request.initialDir))
    return {request.initialDir, request.fileName};
  return {request.initialDir, {}};
}

}  // namespace vcl
