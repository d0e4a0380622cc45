// The program's start-up runs the script host unit's initialisation; this test program does the same before its
// tests.
#include "scripting/RyPascalScriptU.h"

#include <gtest/gtest.h>

namespace {

class ScriptHostUnit : public ::testing::Environment {
public:
    void SetUp() override { scripting::InitialiseScriptHostUnit(); }
};

const ::testing::Environment* const kScriptHostUnit = ::testing::AddGlobalTestEnvironment(new ScriptHostUnit);

} // namespace
