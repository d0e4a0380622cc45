// Every test of this program runs after the program's own start-up.
#include "app/startup/Startup.h"

#include <gtest/gtest.h>

namespace {

class ProgramStartup : public ::testing::Environment {
public:
    void SetUp() override { startup::Startup(); }
};

const ::testing::Environment* const kProgramStartup = ::testing::AddGlobalTestEnvironment(new ProgramStartup);

} // namespace
