#include "service/signup_request.h"

#include <stdexcept>

namespace velmo {

Outcome SendSignUp(std::unique_ptr<SignUpRecord>, ResultText&, const ServiceEndpoint&) {
    throw std::logic_error("not yet");
}

}  // namespace velmo
