#pragma once

#include "service/host_lookup.h"

namespace velmo::test {

// Puts a stand-in for the name server in place for as long as it lives, so
// that a test does not hang on this computer's own, which may answer late.
class StandInResolver {
public:
    explicit StandInResolver(service::Resolver resolver) : replaced_(service::ReplaceResolver(resolver)) {}
    ~StandInResolver() { service::ReplaceResolver(replaced_); }
    StandInResolver(const StandInResolver&) = delete;
    StandInResolver& operator=(const StandInResolver&) = delete;

private:
    service::Resolver replaced_;
};

}  // namespace velmo::test
