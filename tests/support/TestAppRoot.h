#pragma once

#include "app/AppModel.h"

namespace MarvaneTest {

// The application root without its start-up: it raises its frame, focus and pause events and
// hosts the delayed calls, but builds no registry of its own.
class TestAppRoot : public Marvane::Model::AppModel {
protected:
    void AwakeImpl() override {}
};

}  // namespace MarvaneTest
