#pragma once

#include <string>
#include <string_view>

#include "win/handles.h"

namespace velmo::win {

// The current user's SID as text (S-1-5-21-...); empty when the process's
// token cannot tell.
std::wstring CurrentUserSid();

// A boundary descriptor of that name holding the current user's SID: only a
// process of this user can make a private namespace within it. Empty where
// the system has no private namespaces (Wine 8's CreateBoundaryDescriptorW
// always gives null, and it lacks the other functions, which are then never
// called) or the user cannot be told.
BoundaryDescriptor UserBoundary(std::wstring_view name);

// Lets the current user alone in, for a namespace or an object in it; empty
// when the user cannot be told.
LocalSecurityDescriptor UserOnlyAccess();

// This user's private namespace of that name, whose objects are named
// "name\object": opened, or made for this user alone when no process has it.
// All of the user's sessions see the same one, and no other account can make
// it, so unlike a Global\ name, none of its names can be taken first. Empty
// where the system has none, or where the namespace there refuses this user.
PrivateNamespace OpenUserNamespace(std::wstring_view name);

}  // namespace velmo::win
