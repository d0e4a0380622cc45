#pragma once
// Installs a replacement through a seam, a setter that answers the function it replaces (the dialog seams of
// platform/vcl/Dialogs.h, the shell and debug-output handlers...), and puts the former function back at the
// end of the scope, also when a failed assertion ends the test early:
//     ScopedSeam box(vcl::SetMessageBoxFunc, [&](const QString& text, const QString&, unsigned) { return vcl::IDOK; });

#include <type_traits>
#include <utility>

template <typename Func> class ScopedSeam {
public:
    using Setter = Func (*)(Func);

    ScopedSeam(Setter set, std::type_identity_t<Func> replacement)
        : m_set(set), m_previous(set(std::move(replacement))) {}
    ~ScopedSeam() { m_set(std::move(m_previous)); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

    // The function the replacement stands in for (empty for the built-in one).
    const Func& Previous() const { return m_previous; }

private:
    Setter m_set;
    Func m_previous;
};
