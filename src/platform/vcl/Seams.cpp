/*
 * Collects the declared seams in one list, created on first use because constructors at namespace
 * scope run before main.
 */
#include "platform/vcl/Seams.h"

namespace vcl {

namespace {

std::vector<TSeamInfo>& seamList() {
    static std::vector<TSeamInfo> list;
    return list;
}

} // namespace

TSeam::TSeam(const char* name, std::function<bool()> installed) {
    seamList().push_back({QString::fromUtf8(name), std::move(installed)});
}

const std::vector<TSeamInfo>& Seams() {
    return seamList();
}

} // namespace vcl
