// A silent abort: a hook (before-connect, before-delete) cancels the operation without an
// error message; the operation then ends as if nothing had been asked.
#pragma once

#include <exception>

namespace db {

class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

}  // namespace db
