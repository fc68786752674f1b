#include <gtest/gtest.h>

#include <map>

#include "engine/assets/Instantiate.h"
#include "game/core/CoreTestWorld.h"

using namespace lapline;
using lapline::test::CoreWorld;

namespace {

struct SlotCase {
    int slots;
    int aiTemplates;
    int playerSlot;
    int maxUsesOfATemplate;
};

class SectionSlots : public ::testing::TestWithParam<SlotCase>, public CoreWorld {};

// The player's car takes slot count / 2; computer cars use every template once before repeats.
TEST_P(SectionSlots, PlayerInTheMiddleComputerCarsWithoutEarlyRepeats) {
    const SlotCase& c = GetParam();
    MakeRacers(c.aiTemplates);
    Build();
    Section* tmpl = MakeSection("S", 1, c.slots);
    for (std::int64_t seed = 1; seed <= 10; ++seed) {
        Section* section = Instantiate(tmpl, dynamic);
        SeededRandom random(seed);
        section->Setup(*def, random);
        ASSERT_EQ(section->drivers.size(), static_cast<std::size_t>(c.slots));
        EXPECT_EQ(section->drivers[c.playerSlot].get(), section->player.get());
        EXPECT_EQ(section->player->name(), "PlayerCar");
        std::map<std::string, int> uses;
        for (auto& car : section->drivers) {
            EXPECT_EQ(car->section.get(), section);
            EXPECT_EQ(car->transform()->parent(), dynamic) << "cars live beside the section";
            if (car.get() != section->player.get()) ++uses[car->name()];
        }
        for (auto& [name, n] : uses) EXPECT_LE(n, c.maxUsesOfATemplate) << name;
        if (c.slots - 1 >= c.aiTemplates && c.aiTemplates > 0)
            EXPECT_EQ(uses.size(), static_cast<std::size_t>(c.aiTemplates)) << "every template used";
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, SectionSlots,
                         ::testing::Values(SlotCase{5, 2, 2, 2}, SlotCase{4, 3, 2, 1}, SlotCase{1, 0, 0, 0},
                                           SlotCase{5, 4, 2, 1}, SlotCase{3, 1, 1, 2}));

TEST(Section, MissingComputerCarTemplatesAreAnErrorNotACrash) {
    CoreWorld world;
    world.MakeRacers(0);
    world.Build();
    Section* section = Instantiate(world.MakeSection("S", 1, 3), world.dynamic);
    SeededRandom random(1);
    LogCapture log;
    section->Setup(*world.def, random);
    ASSERT_EQ(section->drivers.size(), 1u);
    EXPECT_EQ(section->drivers[0].get(), section->player.get());
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "one error for each slot left empty";
}

TEST(Section, CheckpointFallsBackToTheMiddleOfTheCentrePath) {
    CoreWorld world;
    world.Build();
    Section* section = Instantiate(world.MakeSection("S", 1, 1), world.dynamic);
    EXPECT_EQ(section->GetCheckpointPosition(), glm::vec3(-180.f, 0.f, 0.f));
    section->checkpointPosition = nullptr;
    section->basePath = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    EXPECT_EQ(section->GetCheckpointPosition(), glm::vec3(2.f, 0.f, 0.f));
}

TEST(Section, CrashOfACarIsReported) {
    CoreWorld world;
    world.MakeRacers(1);
    world.Build();
    Section* section = Instantiate(world.MakeSection("S", 1, 2), world.dynamic);
    SeededRandom random(1);
    section->Setup(*world.def, random);
    std::vector<SplineRunner*> crashed;
    section->onRunnerDidCrash += [&](SplineRunner* r) { crashed.push_back(r); };
    SplineRunner* car = section->drivers[0].get();
    car->driver->isRunning = true;
    car->Crash();
    EXPECT_EQ(crashed, std::vector<SplineRunner*>{car});
    EXPECT_FALSE(car->driver->isRunning);
    EXPECT_FALSE(car->driver->enabled());
}

}  // namespace
