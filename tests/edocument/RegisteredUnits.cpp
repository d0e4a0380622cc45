// The program's start-up registers the units with the process-wide registries; this test program does the same
// before its tests.
#include "edocument/EDocumentUnits.h"
#include "platform/soap/InvokeRegistry.h"

#include <gtest/gtest.h>

namespace {

class RegisteredUnits : public ::testing::Environment {
public:
    void SetUp() override { edocument::RegisterUnits(soap::InvRegistry(), soap::RemTypeRegistry()); }
};

const ::testing::Environment* const kRegisteredUnits = ::testing::AddGlobalTestEnvironment(new RegisteredUnits);

} // namespace
