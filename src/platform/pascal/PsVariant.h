#pragma once
// Variant conversions and operations, with the checks of the run-time library.

#include "platform/pascal/PsLexer.h"
#include "platform/pascal/PsTypes.h"

namespace pascal {

class TPSExec;

// A typed value as a Variant (characters become one-character strings, enumerations integers).
Value toVariant(const Value& v, const Type* from);
// A Variant as a value of type `to`; raises EVariantError when it does not convert.
Value variantTo(TPSExec& x, const Value& v, const Type* to);
Value variantBinary(TPSExec& x, Tok op, const Value& l, const Value& r);
Value variantNeg(TPSExec& x, const Value& v);
Value variantNot(TPSExec& x, const Value& v);
// Text of a Variant as VarToStr gives it (Null and Unassigned give "").
QString variantToStr(const Value& v);
QString variantTypeName(const Value& v);

} // namespace pascal
