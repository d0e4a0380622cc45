// Wine's registry files: any text reads without a fault, a failing read raises the registry's exception class
// only, and what is read, written back in Wine's form, reads again to the same branch, keys, values and links.

#include "FuzzSupport.h"

#include "platform/win/Registry.h"
#include "platform/win/WineRegistry.h"

namespace {

// Compares by position, so the same values or subkeys in another order count as a difference. It
// calls itself for each pair of subkeys, down the whole tree.
bool SameKey(const win::RegKey& a, const win::RegKey& b) {
    // The counts must match before the loops run: they index b with a's bounds and would pass its
    // end if b held fewer.
    if (a.Name != b.Name || a.IsLink != b.IsLink || a.Values.size() != b.Values.size() ||
        a.SubKeys.size() != b.SubKeys.size())
        return false;
    for (qsizetype i = 0; i < a.Values.size(); ++i)
        if (a.Values[i].Name != b.Values[i].Name || a.Values[i].Type != b.Values[i].Type ||
            a.Values[i].Data != b.Values[i].Data)
            return false;
    for (size_t i = 0; i < a.SubKeys.size(); ++i)
        if (!SameKey(a.SubKeys[i], b.SubKeys[i])) return false;
    return true;
}

// Compares the trees under these two roots only. The empty path asks for the root key itself,
// which must exist in both stores because the result is dereferenced.
bool SameStore(const win::RegStore& a, const win::RegStore& b) {
    for (win::HKEY root : {win::HKEY_LOCAL_MACHINE, win::HKEY_USERS})
        if (!SameKey(*a.FindKey(root, QString()), *b.FindKey(root, QString()))) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    win::RegStore store;
    win::WineRegistryBranch branch;
    if (!fuzz::OnlyRaises<win::ERegistryException>(
            [&] { branch = win::ReadWineRegistry(fuzz::Bytes(data, size), store); }))
        return 0;
    const QByteArray written = win::WriteWineRegistry(store, branch);
    // A fresh store: in the first one, a key lost in writing would still be there from the first
    // reading.
    win::RegStore again;
    win::WineRegistryBranch branchAgain;
    fuzz::Check(fuzz::OnlyRaises<win::ERegistryException>([&] { branchAgain = win::ReadWineRegistry(written, again); }),
                "what was written does not read", QString::fromUtf8(written));
    fuzz::Check(branchAgain.Root == branch.Root && branchAgain.Path == branch.Path && branchAgain.Arch == branch.Arch,
                "branch changed by writing and reading", QString::fromUtf8(written));
    fuzz::Check(SameStore(store, again), "keys or values changed by writing and reading", QString::fromUtf8(written));
    // Equal bytes also cover what the writer puts out but the comparisons above do not look at.
    fuzz::Check(win::WriteWineRegistry(again, branchAgain) == written, "written form not stable");
    return 0;
}
