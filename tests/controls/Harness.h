#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/backends/headless/HeadlessBackend.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"

namespace controls_test {

// The headless backend, with error boxes and loop exits written into a shared event log so
// that tests can check their order against handler calls.
class LoggingBackend : public vcl::headless::HeadlessBackend {
 public:
  std::vector<std::string> log;
  int quits = 0;

  void ShowErrorBox(const std::string& title, const std::string& message) override {
    log.push_back("box " + message);
    HeadlessBackend::ShowErrorBox(title, message);
  }
  void RunEventLoop() override { ++loops; }
  void QuitEventLoop() override { ++quits; }
  int loops = 0;
  std::unique_ptr<vcl::IButtonPeer> CreateButtonPeer(vcl::IWindowPeer& window,
                                                     vcl::TButton& button) override {
    ++buttonPeers;
    return HeadlessBackend::CreateButtonPeer(window, button);
  }
  int buttonPeers = 0;
};

// An application on a logging headless backend with one form owned by it (not yet shown).
class AppTest : public ::testing::Test {
 protected:
  AppTest() : app_(std::make_unique<vcl::TApplication>(backend_)) {
    app_->SetTitle("Test App");
    app_->CreateForm(form_);
  }

  LoggingBackend backend_;
  std::unique_ptr<vcl::TApplication> app_;
  vcl::TForm* form_ = nullptr;
};

}  // namespace controls_test
