#pragma once

namespace Marvane {

class ExplodingEnvironmentalObject;

// What an exploding prop's blast hurts: the prop calls Visit on each one in its radius.
class IEnvironmentDamagableObjectVisitor {
public:
    virtual ~IEnvironmentDamagableObjectVisitor() = default;
    virtual void Visit(ExplodingEnvironmentalObject& exploding) = 0;
};

}  // namespace Marvane
