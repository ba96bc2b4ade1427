#pragma once

#include <gtest/gtest.h>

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
  }

  TApplication app_;
  TForm* form_ = nullptr;
};

}  // namespace vcl::qt::test
