#pragma once

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace host {

// A reply from xcb, freed with it.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The application's own X11 connection; null when it does not run on X11.
xcb_connection_t* x11Connection();

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

}  // namespace host
