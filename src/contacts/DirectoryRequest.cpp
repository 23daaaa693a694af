/*
 * Posts the account and token to the directory endpoint and asks for a reply whose people member
 * is left as text. A readable reply is turned into a `Directory` and delivered through
 * `net::deliver`. A failure delivers an empty result, and `ended` is passed straight through.
 */
#include "contacts/DirectoryRequest.h"

#include "net/Delivery.h"
#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "store/DirectoryImport.h"

namespace contacts {

void requestDirectory(const std::string& account, const std::string& token,
                      std::function<void(std::optional<std::shared_ptr<const Directory>> directory)> done,
                      std::function<void()> ended) {
    NetManager::requestWithBulkReply(
        endpoints::url(endpoints::kDirectory), {"user", "token"}, {account, token}, store::kPeopleMember,
        [done](std::optional<Json> reply, std::string_view text) {
            auto directory = Directory::read(reply, text);
            net::deliver(done, std::move(directory));
        },
        [done](std::optional<std::string>) { net::deliver(done, std::optional<std::shared_ptr<const Directory>>()); },
        std::move(ended));
}

}  // namespace contacts
