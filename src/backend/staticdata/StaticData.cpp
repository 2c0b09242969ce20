/*
 * Creates the gameplay record at once, so its pointer can be dereferenced unchecked.
 */
#include "backend/staticdata/StaticData.h"

namespace Model::StaticDatas {

StaticData::StaticData() : gamePlayProcessStaticData(std::make_unique<GamePlayProcess::GamePlayProcessStaticData>()) {}

}  // namespace Model::StaticDatas
