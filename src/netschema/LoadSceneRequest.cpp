/*
 * Describes the scene load request, which only the server may send and which is tied to no entity,
 * and fills its two fields.
 */
#include "netschema/LoadSceneRequest.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

LoadSceneRequest::LoadSceneRequest() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& LoadSceneRequest::StaticDescriptor() {
    using P = PropertyDescriptor;
    // SceneName is 0 and Load is 1, as in PropertyIndex; changing one order without the other
    // makes the accessors read the wrong field.
    static const TypeDescriptor descriptor(
        TypeIdValue, "LoadSceneRequest",
        {
            P::TextProperty("SceneName", Net::TextEncoding::Ascii, ShortTextMaxBytes),
            P::FlagProperty("Load"),
        },
        []() -> NetObject* { return new LoadSceneRequest(); }, GlobalSenderRule::ServerOnly, EntitySenderRule::None,
        &DispatchEvent<LoadSceneRequest, ILoadSceneRequestListener>);
    return descriptor;
}

void LoadSceneRequest::SetFields(std::string_view sceneName, bool load) {
    SetSceneName(sceneName);
    SetLoad(load);
}

}  // namespace Marvane
