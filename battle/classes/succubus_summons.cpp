// The succubus' summons. Spirit 0 grows beside her, a second figure rushes
// across the field and the palette fades to the flash colours; spirit 1
// drops from the sky, rebounds, flashes the screen white and sweeps through
// the foe. Each strikes once, unconditionally. The summon never marks her
// busy and leaves her state as it is, so every step may be called again.
#include "battle/classes/succubus_summons.h"

#include <cstdio>

#include "battle/actors.h"
#include "battle/attack.h"
#include "battle/battle_flow.h"
#include "battle/class_modules.h"
#include "battle/classes/module_kit.h"
#include "battle/sprite_sheets.h"
#include "platform/screen.h"
#include "platform/text.h"

// 이플리트, 프리가
const char* const g_spiritNames[2] = {"\xC0\xCC\xC7\xC3\xB8\xAE\xC6\xAE", "\xC7\xC1\xB8\xAE\xB0\xA1"};

namespace {

constexpr int16_t SPIRIT_COUNT = 2;
constexpr int16_t SPIRIT_SPRITE[SPIRIT_COUNT] = {98, 97};
constexpr int MSG_COLUMN = 26;
constexpr int MSG_SECOND_ROW = 16;
constexpr int32_t MSG_COLOUR = 15;
constexpr char NAME_COLOUR[] = "/6";
constexpr char SUMMONED[] = "/f\xC0\xC7\x20\xBC\xD2\xC8\xAF\x20";  // "/f의 소환 "
// The spirits leave the field past these columns.
constexpr int16_t FIELD_RIGHT = 0x78;
constexpr int16_t FIELD_LEFT = -0x28;
constexpr int16_t LAST_STEP = 9;

BattleActor& Actor(int16_t index) { return g_battleActors[index]; }

void SetPaletteIfAnimated(const Palette16& palette) {
    if (g_battleAnimated) SetPalette16(&palette);
}

// Each tick of the fade toward the flash continues the one already running.
void FadeToFlash() {
    if (g_battleAnimated) StartPaletteFade(&g_hitFlashPalette, 1);
}

// The spirit's sheet through actor 31, its slot given back for the spirits.
void LoadSpiritSheet(int16_t side, int16_t spirit) {
    BattleActor& a = Actor(side);
    a.firstEffectActor = g_nextActorSlot;
    if (g_battleAnimated) LoadBattleSpriteSheet(ACTION_SHEET_ACTOR, TableAt(SPIRIT_SPRITE, spirit), 0);
    g_nextActorSlot = a.firstEffectActor;
    a.frame = 9;
    ResetBattleBgDirty(0);
}

// A spirit actor at g_nextActorSlot, on the spirit's sheet, facing as she does.
BattleActor& MakeSpirit(int16_t side, int16_t layer, int16_t dx, int16_t y, int16_t frame) {
    const BattleActor& a = Actor(side);
    const int16_t index = TakeEffectActor();
    BattleActor& s = Actor(index);
    SetActorVisibility(index, 0);
    s.state = s.actionPhase = s.shadowActor = s.firstEffectActor = 0;
    s.sheet = g_actionSheetSlot;
    s.drawFlags = a.drawFlags;
    s.layer = layer;
    s.x = static_cast<int16_t>(a.x + dx * TowardStep(side));
    s.y = y;
    s.frame = frame;
    return s;
}

// The last steps of both spirits: the damage message (step 8, reached from
// step 7 in the same tick), then the slots and the sheet given back.
int FinishSpirit(int16_t side) {
    BattleActor& a = Actor(side);
    if (a.phaseTimer < LAST_STEP) {
        ShowDamageMessage(FoeOf(side));
        g_afterimageScheme = 0;
        a.phaseTimer = LAST_STEP;
        return 0;
    }
    g_nextActorSlot = a.aux3;
    FreeActionSheet();
    return 1;
}

int SuccubusAnimateSpirit0(int16_t side) {
    BattleActor& a = Actor(side);
    const int16_t foe = FoeOf(side);
    BattleActor& s = Actor(a.firstEffectActor);
    BattleActor& t = Actor(static_cast<int16_t>(a.firstEffectActor + 1));
    const int16_t tIndex = static_cast<int16_t>(a.firstEffectActor + 1);
    switch (a.phaseTimer) {
        case 0:
            LoadSpiritSheet(side, 0);
            a.aux3 = a.firstEffectActor;
            a.groundY = BATTLE_GROUND_Y;
            SetShadowPose(side, SHADOW_AIRBORNE_LOW);
            break;
        case 1: {
            SetPaletteIfAnimated(g_scenePaletteBackup);
            a.frame = 10;
            BattleActor& grown = MakeSpirit(side, LAYER_BACK, 8, static_cast<int16_t>(a.y + 0x10), 0);
            grown.phaseTimer = grown.tickCount = 0;
            break;
        }
        case 2:  // S grows
            a.frame = 9;
            s.frame = ++s.phaseTimer;
            if (s.phaseTimer > 8) {
                s.frame = 9;
                ++a.phaseTimer;
            }
            if (s.frame > 5) PanCameraMedium(side);
            FadeToFlash();
            return 0;
        case 3: {
            FadeToFlash();
            BattleActor& rusher = MakeSpirit(side, LAYER_FRONT, 8, static_cast<int16_t>(a.y + 0x10), 10);
            rusher.phaseTimer = 5;
            rusher.tickCount = 0;
            g_afterimageScheme = 2;
            g_afterimageSource = tIndex;
            PanCameraMedium(side);
            break;
        }
        case 4:
            FadeToFlash();
            if (++t.frame > 0x0D) {
                MoveToward(tIndex, side, 10);
                t.frame = 0x0E;
                ++a.phaseTimer;
            }
            PanCameraMedium(side);
            return 0;
        case 5:  // T rushes, faster every tick, and strikes as it comes near
            FadeToFlash();
            s.frame = 0x0F;
            MoveToward(tIndex, side, t.phaseTimer);
            ++t.phaseTimer;
            t.frame = 0x0E;
            if (DistanceToFoe(tIndex, side) < 8) {
                HitFoe(side, 2);
                ++a.phaseTimer;
            }
            PanCameraMedium(side);
            return 0;
        case 6:
            FadeToFlash();
            MoveToward(tIndex, side, t.phaseTimer);
            if (t.phaseTimer < 8) ++t.phaseTimer;
            t.frame = 0x0E;
            if (g_combatantPhase[foe] == 0 && OffField(side, t.x, FIELD_RIGHT, FIELD_LEFT)) {
                HideBattleActor(a.firstEffectActor);
                HideBattleActor(tIndex);
                SetPaletteIfAnimated(g_scenePaletteBackup);
                ++a.phaseTimer;
            }
            PanCameraMedium(side);
            return 0;
        default: return FinishSpirit(side);
    }
    ++a.phaseTimer;
    return 0;
}

int SuccubusAnimateSpirit1(int16_t side) {
    BattleActor& a = Actor(side);
    BattleActor& s = Actor(a.aux3);
    const int16_t tIndex = static_cast<int16_t>(a.aux3 + 1);
    BattleActor& t = Actor(tIndex);
    // The flag of S and the tick counter of T are their firstEffectActor fields.
    switch (a.phaseTimer) {
        case 0: LoadSpiritSheet(side, 1); break;
        case 1: break;
        case 2: {
            SetPaletteIfAnimated(g_scenePaletteBackup);
            a.frame = 10;
            a.aux3 = g_nextActorSlot;
            BattleActor& dropped = MakeSpirit(side, LAYER_MIDDLE, 0x18, 0, 0);
            dropped.phaseTimer = 1;
            dropped.groundY = 0;
            break;
        }
        case 3:  // S drops and rebounds
            if (s.firstEffectActor == 0) {
                s.y = static_cast<int16_t>(s.y + 0x30);
                if (s.y > 0x120) {
                    s.y = 0x120;
                    s.firstEffectActor = 1;
                }
            } else {
                s.y = static_cast<int16_t>(s.y - 0x10);
                if (s.y < 0x100) {
                    s.y = 0x100;
                    BattleActor& sweeper = MakeSpirit(side, LAYER_FRONT, 0, s.y, 1);
                    sweeper.x = s.x;
                    sweeper.phaseTimer = sweeper.groundY = 0;
                    ++a.phaseTimer;
                }
            }
            PanCameraMedium(side);
            return 0;
        case 4:
            ++t.frame;
            g_afterimageScheme = 1;
            g_afterimageSource = tIndex;
            if (t.frame > 5) {
                t.firstEffectActor = 0;
                t.x = static_cast<int16_t>(t.x + 0x1B);  // to the right on either side
                SetPaletteIfAnimated(g_whitePalette);
                ++a.phaseTimer;
            }
            PanCameraMedium(side);
            return 0;
        case 5:  // T sweeps; the foe is struck on its first tick
            SetPaletteIfAnimated(g_scenePaletteBackup);
            t.frame = static_cast<int16_t>(6 + t.firstEffectActor % 2);
            MoveToward(tIndex, side, 4);
            if (OffField(side, t.x, FIELD_RIGHT, FIELD_LEFT)) ++a.phaseTimer;
            if (t.firstEffectActor == 0) HitFoe(side, 2);
            ++t.firstEffectActor;
            PanCameraMedium(side);
            return 0;
        case 6:
            // S leaves the picture upward and is not hidden.
            g_afterimageScheme = 0;
            HideBattleActor(tIndex);
            s.y = static_cast<int16_t>(s.y - 0x30);
            if (s.y < 0x10) ++a.phaseTimer;
            return 0;
        default: return FinishSpirit(side);
    }
    if (a.phaseTimer <= 5) PanCameraMedium(side);
    ++a.phaseTimer;
    return 0;
}

}  // namespace

void SuccubusShowSummonMessage(int16_t spirit) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%s%s", NAME_COLOUR, g_spiritNames[spirit], SUMMONED);
    DrawGameText(MSG_COLUMN, MSG_SECOND_ROW, text, MSG_COLOUR);
}

int SuccubusAnimateSpirit(int16_t side, int16_t spirit) {
    if (spirit == 0) return SuccubusAnimateSpirit0(side);
    if (spirit == 1) return SuccubusAnimateSpirit1(side);
    return 1;
}

int SuccubusSummonSpirit(int16_t side, int16_t spirit) {
    // No other spirit has an animation, nor a name to show.
    if (spirit < 0 || spirit >= SPIRIT_COUNT) return 1;
    BattleActor& a = Actor(side);
    switch (a.actionPhase) {
        case 0:
        case 1:
            SuccubusShowSummonMessage(spirit);
            ++a.actionPhase;
            return 0;
        case 2:
            if (SuccubusAnimateSpirit(side, spirit)) ++a.actionPhase;
            return 0;
        default: return 1;
    }
}
