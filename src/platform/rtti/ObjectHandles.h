#pragma once
// Integer handles for objects: what scripts hold where the original handed out addresses. A handle names one
// object while it lives and nothing afterwards; a number that was never handed out names nothing. Handles are
// large numbers (from 1000000000 up), so small integers a script passes around are never mistaken for one.

#include <QObject>

namespace rtti {

// The handle of an object (the same one for as long as it lives); 0 for nullptr.
int HandleOf(QObject* object);
// The object of a handle; nullptr for a stale or unknown handle.
QObject* ObjectOfHandle(qint64 handle);

// A new handle from the same number space, for tables of other kinds of things.
int NewHandle();
bool IsHandleRange(qint64 value);

} // namespace rtti
