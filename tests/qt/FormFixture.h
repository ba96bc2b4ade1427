#pragma once

#include <gtest/gtest.h>

#include <QTimer>

#include "tests/qt/QtTestSupport.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"

namespace vcl::qt::test {

// An application on the shared Qt backend with one main form at the program's place
// and size, not yet shown.
class FormFixture : public ::testing::Test {
 protected:
  FormFixture() : app_(Backend()) {
    app_.CreateForm(form_);
    form_->SetBounds(224, 200, 476, 314);
    watchdog_.setSingleShot(true);
    watchdog_.callOnTimeout([] {
      ADD_FAILURE() << "still waiting for a dialog or the event loop to end";
      Unstick();
    });
    watchdog_.start(30000);
  }

  QTimer watchdog_;
  TApplication app_;
  TForm* form_ = nullptr;
};

}  // namespace vcl::qt::test
