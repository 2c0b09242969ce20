/*
 * Describes the answer to LoadSceneRequest: the same two fields, but with the sender rule turned
 * round so that only clients may send it.
 */
#include "netschema/LoadSceneResponse.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

LoadSceneResponse::LoadSceneResponse() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& LoadSceneResponse::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The field order must match PropertyIndex here as well; the type id and the listener type
    // keep the two events apart.
    static const TypeDescriptor descriptor(
        TypeIdValue, "LoadSceneResponse",
        {
            P::TextProperty("SceneName", Net::TextEncoding::Ascii, ShortTextMaxBytes),
            P::FlagProperty("Load"),
        },
        []() -> NetObject* { return new LoadSceneResponse(); }, GlobalSenderRule::ClientsOnly, EntitySenderRule::None,
        &DispatchEvent<LoadSceneResponse, ILoadSceneResponseListener>);
    return descriptor;
}

void LoadSceneResponse::SetFields(std::string_view sceneName, bool load) {
    SetSceneName(sceneName);
    SetLoad(load);
}

}  // namespace Marvane
