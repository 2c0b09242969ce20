/*
 * Pins down the schema's descriptor tables, on which both ends of a connection must agree: type
 * ids, property order, bit widths, cell layout, filters and spawnable ids. Most tests compare a
 * descriptor with literal numbers, so an accidental change to the schema fails here even where
 * encoding and decoding still match each other. The last test covers the instance pool that each
 * descriptor keeps for its type.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "netschema/DamageEvent.h"
#include "netschema/ItemGiverState.h"
#include "netschema/KartState.h"
#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/SchemaTypes.h"
#include "netschema/SpawnableEntityIds.h"
#include "netschema/SpawnedProjectileState.h"
#include "netschema/TransformState.h"

using namespace Marvane;

TEST(SchemaDescriptors, TypeIdsAreTheFixedTableAndNothingElse) {
    // The 34 ids are the command (7), 25 events (13, 14 and 16 to 38), five states (39, 45, 46,
    // 50, 54) and the three command parts (78 to 80).
    const std::set<int> expected = {7,  13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                    30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 50, 54, 78, 79, 80};
    std::set<int> seen;
    for (const TypeDescriptor* type : SchemaTypes::All()) {
        // insert reports false for an id already in the set, so two types sharing an id fail here
        // by name, which the set comparison further down could not show.
        EXPECT_TRUE(seen.insert(type->TypeId()).second) << type->Name();
        EXPECT_EQ(SchemaTypes::Find(type->TypeId()), type);
    }
    EXPECT_EQ(seen, expected);
    // Probes the gaps as well as both ends, 0 and 81, since an unassigned id has to give null and
    // not a neighbouring type.
    for (int id = 0; id <= 81; ++id) {
        if (!expected.contains(id)) {
            EXPECT_EQ(SchemaTypes::Find(id), nullptr) << id;
        }
    }
}

TEST(SchemaDescriptors, EveryTypeHasOneDescriptorWithItsOwnKey) {
    std::set<std::array<std::uint8_t, 16>> keys;
    // The same insert check as for ids: a key used twice is reported with the name of the second
    // type.
    for (const TypeDescriptor* type : SchemaTypes::All()) EXPECT_TRUE(keys.insert(type->Key()).second) << type->Name();
    EXPECT_EQ(&KartState::StaticDescriptor(), &KartState::StaticDescriptor());
    KartState a, b;
    // Instances share one descriptor, so code may compare types by descriptor address.
    EXPECT_EQ(&a.Descriptor(), &b.Descriptor());
}

TEST(SchemaDescriptors, StatesHaveTheirCountsAndIndexWidths) {
    struct Case {
        const TypeDescriptor& type;
        // Cells can outnumber properties because a transform property takes several:
        // TransformState has one property in three cells. The index widths match the bits needed
        // to write the property count itself: 10 takes 4 bits, 2 takes 2 and 1 takes 1.
        int id, properties, cells, indexBits;
    } cases[] = {
        {KartState::StaticDescriptor(), 45, 10, 13, 4},    {MatchPlayerState::StaticDescriptor(), 50, 10, 10, 4},
        {ItemGiverState::StaticDescriptor(), 39, 2, 4, 2}, {SpawnedProjectileState::StaticDescriptor(), 46, 1, 3, 1},
        {TransformState::StaticDescriptor(), 54, 1, 3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.TypeId(), c.id);
        EXPECT_EQ(c.type.Kind(), TypeKind::State);
        EXPECT_EQ(c.type.PropertyCount(), c.properties) << c.type.Name();
        EXPECT_EQ(c.type.CellCount(), c.cells) << c.type.Name();
        EXPECT_EQ(c.type.IndexBits(), c.indexBits) << c.type.Name();
        EXPECT_EQ(c.type.ObjectCount(), 1);
        EXPECT_TRUE(c.type.SpawnPositionRaw());
        EXPECT_TRUE(c.type.SpawnRotationAsQuaternion());
    }
    EXPECT_EQ(TypeDescriptor::MaxUpdateBits, 512);
    EXPECT_EQ(TypeDescriptor::MaxUpdateProperties, 16);
    // Five bits are needed because a count of 16 must be expressible; four bits stop at 15.
    EXPECT_EQ(TypeDescriptor::UpdateCountBits, 5);
}

TEST(SchemaDescriptors, KartStatePropertiesInOrderWithTheirSettings) {
    const TypeDescriptor& d = KartState::StaticDescriptor();
    const char* names[] = {"Transform", "Rotation",   "Health",  "Weapon",      "Booster",
                           "Active",    "Invincible", "CanMove", "EnginePitch", "VelocityMagnitude"};
    int cell = 0;
    for (int i = 0; i < d.PropertyCount(); ++i) {
        const PropertyDescriptor& p = d.Property(i);
        EXPECT_EQ(p.Name, names[i]);
        EXPECT_EQ(p.Index, i);
        EXPECT_EQ(p.FirstCell, cell);
        EXPECT_EQ(p.Priority, 1);
        EXPECT_EQ(p.Filter, 0xC0000000u);
        // Cells are packed without gaps: each property starts where the one before it ended, so
        // inserting or widening a property moves all those behind it.
        cell += p.CellCount();
    }
    const PropertyDescriptor& transform = d.Property(0);
    EXPECT_EQ(transform.Kind, PropertyKind::Transform);
    EXPECT_TRUE(transform.TransformPosition);
    EXPECT_FALSE(transform.TransformRotation);
    EXPECT_TRUE(transform.Smoothed);
    EXPECT_EQ(transform.SnapDistance, 22.0f);
    EXPECT_EQ(transform.Space, TransformSpace::Local);
    EXPECT_FALSE(d.Property(1).Smoothed);
    // Eleven bits reach 2047.
    EXPECT_EQ(d.Property(2).Bits, 11);
    EXPECT_EQ(d.Property(3).Bits, 9);
    EXPECT_EQ(d.Property(3).Offset, 1);
    EXPECT_TRUE(d.Property(8).Quantized);
    EXPECT_EQ(d.Property(8).Bits, 10);
    EXPECT_FALSE(d.Property(8).Smoothed);
    EXPECT_FALSE(d.Property(9).Quantized);
    EXPECT_TRUE(d.Property(9).Half);
    EXPECT_TRUE(d.Property(9).Smoothed);
    EXPECT_EQ(d.Property(9).SnapDistance, 10.0f);
    // The lookup returns the address of the table's own entry, not a copy, and null for an unknown
    // name.
    EXPECT_EQ(d.FindProperty("Health"), &d.Property(2));
    EXPECT_EQ(d.FindProperty("Nope"), nullptr);
}

TEST(SchemaDescriptors, EveryPropertySendsToControllerAndProxiesButCanBeGiven) {
    for (const TypeDescriptor* type : SchemaTypes::All()) {
        for (const PropertyDescriptor& p : type->Properties()) {
            // CanBeGiven on type 39 is the single exception: it keeps one of the two filter bits
            // that the other properties have set.
            std::uint32_t expected = (type->TypeId() == 39 && p.Name == "CanBeGiven") ? 0x40000000u : 0xC0000000u;
            EXPECT_EQ(p.Filter, expected) << type->Name() << "." << p.Name;
            EXPECT_EQ(p.Priority, 1);
        }
    }
    EXPECT_EQ(TransformState::StaticDescriptor().Property(0).SnapDistance, 30.0f);
    EXPECT_EQ(SpawnedProjectileState::StaticDescriptor().Property(0).SnapDistance, 10.0f);
    EXPECT_EQ(ItemGiverState::StaticDescriptor().Property(0).SnapDistance, 10.0f);
}

TEST(SchemaDescriptors, CommandIsFourObjectsSharingTwentySevenCells) {
    const TypeDescriptor& d = MatchPlayerCommand::StaticDescriptor();
    EXPECT_EQ(d.TypeId(), 7);
    EXPECT_EQ(d.Kind(), TypeKind::Command);
    // The command itself counts as an object beside its three parts. Its 27 cells are three blocks
    // of nine, so the parts need no storage of their own.
    EXPECT_EQ(d.ObjectCount(), 4);
    EXPECT_EQ(d.PropertyCount(), 27);
    EXPECT_EQ(d.CellCount(), 27);
    EXPECT_FALSE(d.Flags().Instant);
    EXPECT_FALSE(d.Flags().LimitOnePerFrame);
    EXPECT_FALSE(d.Flags().CompressInput);
    EXPECT_FALSE(d.Flags().CompressResult);
    EXPECT_FALSE(d.Flags().CompressZeroValues);
    EXPECT_EQ(d.Flags().SmoothFrames, 0);
    const TypeDescriptor* parts[] = {&MatchPlayerCommandPart::InputDescriptor(),
                                     &MatchPlayerCommandPart::ResultDescriptor(),
                                     &MatchPlayerCommandPart::LocalResultDescriptor()};
    const char* names[] = {"Input", "Result", "LocalResult"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i]->TypeId(), 78 + i);
        EXPECT_EQ(parts[i]->Name(), names[i]);
        EXPECT_EQ(parts[i]->Kind(), TypeKind::CommandPart);
        EXPECT_EQ(parts[i]->PropertyCount(), 9);
        EXPECT_EQ(parts[i]->CellCount(), 9);
        EXPECT_EQ(parts[i]->ObjectCount(), 1);
        // Property p of part i is property i * 9 + p of the command. IsBot of the local result,
        // for instance, is 2 * 9 + 8 = 26, the last one.
        for (int p = 0; p < 9; ++p) EXPECT_EQ(d.Property(i * 9 + p).Name, parts[i]->Property(p).Name);
    }
    EXPECT_EQ(parts[0]->Property(0).Name, "VictoryPoints");
    EXPECT_EQ(parts[0]->Property(8).Name, "IsBot");
}

TEST(SchemaDescriptors, SpawnableIdsRunFromOneToTwentyOneWithoutGaps) {
    EXPECT_EQ(SpawnableEntityIds::First, 1);
    EXPECT_EQ(SpawnableEntityIds::Last, 21);
    EXPECT_EQ(SpawnableEntityIds::Names[0], "");
    EXPECT_EQ(SpawnableEntityIds::Names[SpawnableEntityIds::MatchPlayerEntity], "MatchPlayerEntity");
    EXPECT_EQ(SpawnableEntityIds::Names[SpawnableEntityIds::Kart_Container], "Kart_Container");
    EXPECT_EQ(SpawnableEntityIds::Names[SpawnableEntityIds::SodaLauncherProjectile], "SodaLauncherProjectile");
    // Entry 0 is the empty name of the unused id, so it is skipped. A set drops duplicates, so a
    // size of 21 proves that the names differ.
    std::set<std::string_view> names(SpawnableEntityIds::Names.begin() + 1, SpawnableEntityIds::Names.end());
    EXPECT_EQ(names.size(), 21u);
    EXPECT_NE(SpawnableEntityIds::RollerGrillArtilleryProjectile, SpawnableEntityIds::RollerGrillArtilleryGiver);
    EXPECT_EQ(SpawnableEntityIds::RollerGrillArtilleryProjectile, 19);
    EXPECT_EQ(SpawnableEntityIds::RollerGrillArtilleryGiver, 18);

    // Indexed by spawnable id and holding state type ids. The giver with id 18 maps to 39
    // (ItemGiverState) and the projectile with id 19 to 46 (SpawnedProjectileState), so mixing up
    // the two similar names would pick the wrong state.
    int states[22] = {0, 50, 39, 39, 39, 39, 39, 54, 45, 39, 46, 46, 39, 39, 46, 39, 46, 39, 39, 46, 39, 46};
    for (int id = 0; id <= 21; ++id) EXPECT_EQ(SpawnableEntityIds::StateTypeIdOf(id), states[id]) << id;
    // An id past the last one gives 0, the same answer as the unused id 0.
    EXPECT_EQ(SpawnableEntityIds::StateTypeIdOf(22), 0);
}

TEST(SchemaDescriptors, PoolHandsBackTheSameInstanceWithFreshCells) {
    const TypeDescriptor& d = DamageEvent::StaticDescriptor();
    auto* first = static_cast<DamageEvent*>(d.Take());
    EXPECT_EQ(first->ReferenceCount(), 1);
    first->SetDamage(500);
    first->SetTargetKartId(NetworkId::Make(2, 1));
    // Counted after Take and before Release, because earlier tests in the same process may have
    // left other instances in the pool.
    std::size_t pooled = d.PooledCount();
    first->Release();
    EXPECT_EQ(d.PooledCount(), pooled + 1);

    auto* second = static_cast<DamageEvent*>(d.Take());
    // Getting the same object back while others may be waiting means that the most recently
    // returned one goes out first.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Damage(), 0);
    EXPECT_TRUE(second->TargetKartId().IsNone());
    second->Release();

    KartState other;
    // A pool refuses an object of another type. Had it accepted this one, a later Take would hand
    // out a KartState as a DamageEvent, and one living on the stack besides.
    EXPECT_FALSE(d.Return(&other));
}
