#include "service/gadget_update_request.h"

#include <stdexcept>

namespace velmo {

Outcome SendGadgetUpdate(std::unique_ptr<GadgetRecord>, ResultText&, const ServiceEndpoint&) {
    throw std::logic_error("not yet");
}

}  // namespace velmo
