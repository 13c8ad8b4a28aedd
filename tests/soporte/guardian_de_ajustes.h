#pragma once
// Fails the test that ends with the user's number settings other than it
// found them, or with the invariant formats still pushed: the tests after it
// in the binary would run under settings that are not the environment's,
// and the es_ES pass would quietly become a C pass. The short date may
// change during a test, since the first pop widens its year to four digits.
#include <gtest/gtest.h>

#include "numerics/formatsettings.h"
#include "numerics/uauxiliares.h"

class TGuardianDeAjustes : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { alEmpezar_ = AjustesFormato(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        const FormatSettings& ahora = AjustesFormato();
        EXPECT_EQ(ProfundidadFormatosInvariantes(), 0) << "the test left the invariant formats pushed";
        EXPECT_EQ(ahora.DecimalSeparator, alEmpezar_.DecimalSeparator) << "the test left its decimal separator";
        EXPECT_EQ(ahora.ThousandSeparator, alEmpezar_.ThousandSeparator) << "the test left its thousands separator";
        EXPECT_EQ(ahora.TimeSeparator, alEmpezar_.TimeSeparator) << "the test left its time separator";
        EXPECT_EQ(ahora.LongTimeFormat, alEmpezar_.LongTimeFormat) << "the test left its time format";
    }

private:
    FormatSettings alEmpezar_;
};
