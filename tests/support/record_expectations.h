#pragma once
// What a record that went through the form and the save must still hold.
#include <gtest/gtest.h>

#include "register/record.h"
#include "register/record_fields.h"

namespace qev::test {

// Every value from position `from` on is as before, except the two
// percentages, which the form shows as whole numbers and the save stores
// with two decimals.
inline void expectUnchangedByTheForm(const Record& saved, const Record& before, int from = 1)
{
    ASSERT_EQ(saved.size(), kRecordValues);
    for (int p = from; p <= kRecordValues; ++p) {
        const std::string& name = recordField(p).shortName;
        if (name == "idec" || name == "ival") {
            EXPECT_EQ(saved.raw(p), before.number(p)->integerText() + ".00") << name;
            continue;
        }
        EXPECT_EQ(saved.kind(p), before.kind(p)) << name;
        EXPECT_EQ(saved.raw(p), before.raw(p)) << name;
    }
}

} // namespace qev::test
