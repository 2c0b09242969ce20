/*
 * Exercises MatchPlayerCommand from creation to the wire: pooled reuse, the cells its parts share,
 * clamping with change marks, and serialization. The tests write through the part interfaces and
 * read back through getters, raw cells or a second command fed with the first one's bits. Input
 * and result go into one stream back to back, so the reader has to take them in the order they
 * were written.
 */
#include <gtest/gtest.h>

#include <vector>

#include "netschema/MatchPlayerCommand.h"

using namespace Marvane;

namespace {

// The flush comes before the copy because a stream can end inside a byte: 98 bits are 12 full
// bytes and 2 bits more.
std::vector<std::uint8_t> Finish(Net::BitWriter& writer) {
    writer.Flush();
    return {writer.Data().begin(), writer.Data().end()};
}

// Each of the nine fields gets a nonzero or true value, so one that is lost on the wire or left
// behind in a pooled command shows up as a difference.
void FillAtLimits(IMatchPlayerCommandData& part) {
    part.SetVictoryPoints(1000000);
    part.SetDiedDuringObjective(true);
    part.SetIsDefeated(true);
    part.SetDeathCount(9);
    part.SetMaxDeathCount(9);
    part.SetTotalKills(999);
    part.SetKillsInRow(100);
    part.SetIsSpectator(true);
    part.SetIsBot(true);
}

}  // namespace

TEST(SchemaCommand, CreateGivesTheInputOfAFreshCommand) {
    IMatchPlayerCommandInput* input = MatchPlayerCommand::Create();
    MatchPlayerCommand* command = MatchPlayerCommand::FromInput(input);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(&command->Input(), input);
    EXPECT_EQ(command->ReferenceCount(), 1);
    EXPECT_TRUE(command->IsFirstExecution());
    EXPECT_EQ(input->DeathCount(), 0);
    EXPECT_FALSE(input->IsDefeated());

    FillAtLimits(*input);
    command->MarkExecuted();
    // Gives up the single reference, which puts the command back in the pool. The values and the
    // executed mark set above must be gone when the next Create hands out the same object.
    command->Release();

    IMatchPlayerCommandInput* again = MatchPlayerCommand::Create();
    EXPECT_EQ(MatchPlayerCommand::FromInput(again), command);  // pooled
    EXPECT_EQ(again->VictoryPoints(), 0);
    EXPECT_FALSE(again->IsBot());
    EXPECT_TRUE(MatchPlayerCommand::FromInput(again)->IsFirstExecution());
    EXPECT_EQ(MatchPlayerCommand::FromInput(again)->InputPart().ChangedMask(), 0u);
    MatchPlayerCommand::FromInput(again)->Release();

    EXPECT_EQ(MatchPlayerCommand::FromInput(nullptr), nullptr);
    MatchPlayerCommand other;
    // A result part also converts to the input interface, so the pointer's type does not prove
    // that it is a command's input; FromInput has to answer null for it.
    EXPECT_EQ(MatchPlayerCommand::FromInput(&static_cast<IMatchPlayerCommandInput&>(other.ResultPart())), nullptr);
}

TEST(SchemaCommand, PartsShareTheCommandsCellsAtTheirOffsets) {
    MatchPlayerCommand command;
    command.Input().SetDeathCount(3);
    command.Result().SetDeathCount(5);
    command.LocalResult().SetDeathCount(7);
    EXPECT_EQ(command.Cells()[3].Int, 3);
    // The parts start at cells 0, 9 and 18, and DeathCount is the fourth field, so the result's
    // value lies in cell 12 and the local result's in cell 21.
    EXPECT_EQ(command.Cells()[9 + 3].Int, 5);
    EXPECT_EQ(command.Cells()[18 + 3].Int, 7);
    EXPECT_EQ(command.Input().DeathCount(), 3);
    EXPECT_EQ(command.InputPart().Command(), &command);
    EXPECT_EQ(command.InputPart().TypeId(), 78);
    EXPECT_EQ(command.ResultPart().TypeId(), 79);
    EXPECT_EQ(command.LocalResultPart().TypeId(), 80);
}

TEST(SchemaCommand, PartSettersClampAndMarkOnlyChanges) {
    MatchPlayerCommand command;
    command.Input().SetDeathCount(11);
    EXPECT_EQ(command.Input().DeathCount(), 9);
    command.Input().SetKillsInRow(-4);
    EXPECT_EQ(command.Input().KillsInRow(), 0);
    // Clamping comes before the comparison with the stored value: -4 becomes the 0 already there
    // and leaves no mark, while 11 becomes 9 and marks DeathCount.
    EXPECT_EQ(command.InputPart().ChangedMask(), 1u << MatchPlayerCommandPart::DeathCountProperty);
    command.InputPart().ClearChanged();
    command.Input().SetDeathCount(9);
    EXPECT_EQ(command.InputPart().ChangedMask(), 0u);
    EXPECT_EQ(command.ResultPart().ChangedMask(), 0u);
}

TEST(SchemaCommand, InputAndResultRoundTripWholeAtTheirLimits) {
    MatchPlayerCommand sent;
    FillAtLimits(sent.Input());
    sent.Result().SetDeathCount(4);
    sent.Result().SetIsSpectator(true);

    Net::BitWriter writer;
    Net::WriteStream out(writer);
    ASSERT_TRUE(sent.SerializeInput(out));
    // 20 + 1 + 1 + 4 + 4 + 10 + 7 + 1 + 1: all nine fields, no delta compression.
    EXPECT_EQ(writer.BitsWritten(), 49u);
    ASSERT_TRUE(sent.SerializeResult(out));
    EXPECT_EQ(writer.BitsWritten(), 98u);
    auto bytes = Finish(writer);

    MatchPlayerCommand received;
    Net::BitReader reader(bytes);
    Net::ReadStream in(reader);
    ASSERT_TRUE(received.SerializeInput(in));
    ASSERT_TRUE(received.SerializeResult(in));
    EXPECT_EQ(received.InputPart().ToString(), sent.InputPart().ToString());
    EXPECT_EQ(received.ResultPart().ToString(), sent.ResultPart().ToString());
    EXPECT_EQ(received.Input().VictoryPoints(), 1000000);
    EXPECT_EQ(received.Result().DeathCount(), 4);
}

TEST(SchemaCommand, MalformedInputIsRejected) {
    Net::BitWriter writer;
    writer.WriteBits(0, 20);
    writer.WriteBits(0, 2);
    // Four bits can carry 12, but the field stops at 9. With 20 + 2 + 4 + 23 = 49 bits the input
    // has its full length, so the range alone causes the refusal.
    writer.WriteBits(12, 4);  // DeathCount 12
    writer.WriteBits(0, 23);
    auto bytes = Finish(writer);
    MatchPlayerCommand received;
    Net::BitReader reader(bytes);
    Net::ReadStream in(reader);
    EXPECT_FALSE(received.SerializeInput(in));

    // Sixteen bits run out inside the first field, which takes 20.
    std::vector<std::uint8_t> shortInput = {0xFF, 0xFF};
    Net::BitReader cut(shortInput);
    Net::ReadStream cutIn(cut);
    EXPECT_FALSE(received.SerializeInput(cutIn));
}
