#pragma once
// Hosted remote configuration: the values published in RemoteConfig.json of the
// content folder ({"version": N, "values": {id: value}}) are kept in the table
// remote_config with their version and answered by GET "/remote-config/values"
// as {"version": N, "values": {id: value}}.
#include <functional>
#include <string>

#include "services/ServicesStore.h"

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace services {

class RemoteConfigPublisher {
public:
    // True when a fault answered the call instead.
    using FaultCheck = std::function<bool(const std::string& route, httplib::Response& res)>;

    // Publishes the authored values (a missing file publishes none); throws on a malformed one.
    RemoteConfigPublisher(ServicesStore& store, const std::string& contentDir);
    void Register(httplib::Server& http, FaultCheck faults);

private:
    ServicesStore& m_store;
};

}  // namespace services
