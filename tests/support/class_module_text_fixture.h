// The fixture of the module tests that read the battle window's text lines:
// the module harness's battle screen with the test font installed.
#pragma once

#include <string>

#include "tests/map_screens_fixture.h"
#include "tests/support/class_module_harness.h"

namespace modtest {

class ClassModuleTextTest : public ClassModuleTest {
protected:
    void SetUp() override {
        ClassModuleTest::SetUp();
        mapscreens::InstallTestFont();
    }

public:
    // Whether row `row` of the battle window shows `text`.
    static bool Shows(int row, const std::string& text) {
        return mapscreens::ShowsText(mapscreens::FrontImage(), 26, row, text.c_str(), 15);
    }
};

}  // namespace modtest
