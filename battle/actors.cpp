// Battle actors, the camera and rendering.
#include "battle/actors.h"

#include <algorithm>
#include <cstring>

#include "battle/attack.h"
#include "battle/sprite_sheets.h"
#include "campaign/units.h"
#include "platform/frame.h"
#include "platform/sprites.h"
#include "story/event_hooks.h"

BattleActor g_battleActors[BATTLE_ACTOR_COUNT];
int16_t g_battleCameraTarget = 0;
int16_t g_battleDrawPage = 0;
int16_t g_nextActorSlot = 0;
int16_t g_battleShakeX = 0;
int16_t g_afterimageScheme = 0;
int16_t g_afterimageFull = 0;
int16_t g_afterimageSource = 0;

const int16_t g_layerDrawOrder[BATTLE_LAYER_COUNT] = {LAYER_BACK, LAYER_MIDDLE, LAYER_FRONT};
int16_t g_layerDrawList[BATTLE_ACTOR_COUNT];

namespace {

constexpr int16_t LEFT_START_X = 20;
constexpr int16_t RIGHT_START_X = 60;
constexpr int16_t SHADOW_FIRST_FRAME = 6;
constexpr int16_t WATER_BACKGROUND = 3;
constexpr int16_t RIPPLE_Y = 0x100;
// Stops at field 30, so clearing a shadow resets its pose code (19) and ripple toggle (23) but
// leaves the fields from 31 on as they are.
constexpr int ACTOR_FIELD_SHADOW_LAST_CLEARED = 30;

int16_t BackPage() { return static_cast<int16_t>(g_battleDrawPage ^ 1); }

bool OpponentStands(int16_t side) {
    const UnitStats* foe = g_combatant[(side ^ 1) & 1];
    return foe && foe->hp > 0;
}

// Whether (tx, ty) lies in the box around (x, y); for side 1 the box is
// mirrored in x.
bool InBox(int x, int y, int tx, int ty, int dx1, int dy1, int dx2, int dy2, int16_t side) {
    // The edges count as inside. With dx1 = 1 and dx2 = 4, side 0 at x = 20 covers columns 21 to
    // 24, and side 1 at x = 60 covers 56 to 59.
    const bool inX = side == 0 ? (x + dx1 <= tx && tx <= x + dx2) : (x - dx2 <= tx && tx <= x - dx1);
    return inX && y + dy1 <= ty && ty <= y + dy2;
}

void PanCamera(int16_t side, int16_t step) {
    int target = g_battleCameraTarget;
    // Side 0 raises the target and side 1 lowers it, each stopping at its end: from 78 a step of 4
    // gives 80, from 3 it gives 0.
    target = side == 0 ? std::min<int>(target + step, BATTLE_CAMERA_MAX) : std::max(target - step, 0);
    ScrollBattleCamera(static_cast<int16_t>(target));
}

void PlaceShadow(BattleActor& shadow, int16_t frame, int16_t layer, int16_t y) {
    shadow.frame = frame;
    shadow.layer = layer;
    shadow.y = y;
}

// Poses 0, 8 and 9, and every pose on the ground. False for a pose the
// ground table does not know.
bool UpdateGroundShadow(BattleActor& shadow) {
    switch (shadow.state) {
        // Changes the frame only; layer and height stay as the previous pose left them.
        case 0: shadow.frame = 0x11; return true;
        case 1:
        case 5: PlaceShadow(shadow, 0, LAYER_BACK, BATTLE_GROUND_Y); return true;
        case 2:
        case 3:
        case 4:
        case 6: PlaceShadow(shadow, 1, LAYER_BACK, BATTLE_GROUND_Y); return true;
        case 7: PlaceShadow(shadow, 0x0F, LAYER_BACK, BATTLE_GROUND_Y); return true;
        case 8:
            shadow.frame = 0x12;
            shadow.layer = LAYER_BACK;
            return true;
        case 9:
            PlaceShadow(shadow, 0x12, LAYER_BACK, BATTLE_GROUND_Y);
            shadow.drawFlags = 1;
            return true;
        default: return false;
    }
}

// Two frames shown in turn, the toggle kept on the shadow.
int16_t AlternateFrame(BattleActor& shadow, int16_t first) {
    // Only bit 0 of the toggle counts: first = 4 yields 4, 5, 4, 5 on successive calls. Poses 3
    // and 4 share the one toggle.
    const int16_t frame = static_cast<int16_t>(first + (shadow.firstEffectActor & 1));
    shadow.firstEffectActor = static_cast<int16_t>((shadow.firstEffectActor & 1) ^ 1);
    return frame;
}

// Poses 1 to 7 in water become ripples.
void UpdateWaterShadow(BattleActor& shadow, const BattleActor& followed) {
    // Poses 5 and 7 depend on this exact match: at y = 240 the ripple is frame 2 in front, at any
    // other height frame 10 or 16 at the back.
    const bool grounded = followed.y == BATTLE_GROUND_Y;
    int16_t frame = 0, layer = LAYER_BACK;
    switch (shadow.state) {
        case 1: frame = 2, layer = LAYER_MIDDLE; break;
        case 2: frame = 3, layer = LAYER_FRONT; break;
        case 3: frame = AlternateFrame(shadow, 4), layer = LAYER_FRONT; break;
        case 4: frame = AlternateFrame(shadow, 6), layer = LAYER_MIDDLE; break;
        case 5: grounded ? (frame = 2, layer = LAYER_FRONT) : (frame = 10, layer = LAYER_BACK); break;
        case 6: frame = 0x0B, layer = LAYER_BACK; break;
        case 7: grounded ? (frame = 2, layer = LAYER_FRONT) : (frame = 0x10, layer = LAYER_BACK); break;
        default: return;
    }
    PlaceShadow(shadow, frame, layer, RIPPLE_Y);
    shadow.drawFlags = 1;
}

bool IsActorIndex(int index) { return index >= 0 && index < BATTLE_ACTOR_COUNT; }

}  // namespace

void CopyActorFields(BattleActor& dst, const BattleActor& src, int first, int last) {
    // The field number becomes a byte offset, which holds because the record is 51 int16_t fields
    // without padding: fields 19 to 40 are 44 bytes from byte 38. Moving a member of BattleActor
    // changes what such a range covers. The two records must be different ones, as memcpy does not
    // allow overlap.
    const size_t at = sizeof(int16_t) * first;
    std::memcpy(reinterpret_cast<char*>(&dst) + at, reinterpret_cast<const char*>(&src) + at,
                sizeof(int16_t) * (last - first + 1));
}

void ClearActorFields(BattleActor& actor, int first, int last) {
    std::memset(reinterpret_cast<char*>(&actor) + sizeof(int16_t) * first, 0, sizeof(int16_t) * (last - first + 1));
}

void SetActorVisibility(int16_t actor, int16_t value) {
    // Hiding needs both pages: CollectLayerActors looks at the back page only, so an actor hidden
    // on one page would still be drawn on the other.
    g_battleActors[actor].drawnOnPage[0] = g_battleActors[actor].drawnOnPage[1] = value;
}

void AdvanceActorFrame(int16_t actor) {
    BattleActor& a = g_battleActors[actor];
    ++a.frame;
    // A frame below the loop jumps to its start as well, so a frame left over from another loop
    // comes into range by itself. Loop 4 to 6 runs 4, 5, 6, 4.
    if (a.frame > a.loopLast || a.frame < a.loopFirst) a.frame = a.loopFirst;
}

void CloneActor(int16_t src, int16_t dst) {
    const BattleActor& s = g_battleActors[src];
    BattleActor& d = g_battleActors[dst];
    d.x = s.x;
    d.y = s.y;
    d.frame = s.frame;
    d.sheet = s.sheet;
    d.drawFlags = s.drawFlags;
    // Stops at field 40: the copy keeps its own auxState, followActor and frame loop limits, which
    // lie in 41 to 50.
    CopyActorFields(d, s, ACTOR_FIELD_STATE, ACTOR_FIELD_LAST_CLEARED);
    d.layer = LAYER_FRONT;
    SetActorVisibility(dst, 0);
}

void ParkActor(int16_t actor) {
    BattleActor& a = g_battleActors[actor];
    a.savedX = a.x;
    // velocityY doubles as the store for y here, so a vertical speed held in it is lost. A second
    // call before the position is restored would put 0 over both saved values.
    a.velocityY = a.y;
    a.x = 0;
    a.y = 0;
}

void HideBattleActor(int16_t actor) { g_battleActors[actor].y = ACTOR_HIDDEN_Y; }

int16_t TestStrikeHitBox(int16_t side, int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2) {
    if (!OpponentStands(side)) return 0;
    const BattleActor& s = g_battleActors[side & 1];
    const BattleActor& t = g_battleActors[(side ^ 1) & 1];
    return InBox(s.x, s.y, t.x, t.y, dx1, dy1, dx2, dy2, side) ? 1 : 0;
}

int16_t TestProjectileHitBox(int16_t actor, int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2, int16_t side) {
    if (!OpponentStands(side)) return 0;
    const BattleActor& p = g_battleActors[actor];
    const BattleActor& t = g_battleActors[(side ^ 1) & 1];
    // Here side is the shooter's: it picks the opponent and the mirroring, while the box starts
    // from the projectile.
    return InBox(p.x, p.y, t.x, t.y, dx1, dy1, dx2, dy2, side) ? 1 : 0;
}

void PanCameraSlow(int16_t side) { PanCamera(side, g_cameraStepSlow); }
void PanCameraMedium(int16_t side) { PanCamera(side, g_cameraStepMedium); }
void PanCameraFast(int16_t side) { PanCamera(side, g_cameraStepFast); }

void ScrollBattleCamera(int16_t target) {
    g_battleCameraTarget = std::clamp<int16_t>(target, 0, BATTLE_CAMERA_MAX);
}

void CreateShadowActor(int16_t side) {
    BattleActor& c = g_battleActors[side];
    // Set before the early return, so followActor is valid even for a combatant that gets no
    // shadow; no actor slot is used up then.
    c.followActor = side;
    const UnitStats* stats = g_combatant[side & 1];
    if (!stats || stats->charId == 0 || !IsActorIndex(g_nextActorSlot)) return;
    const int16_t index = g_nextActorSlot;
    BattleActor& s = g_battleActors[index];
    s.x = c.x;
    s.y = c.y;
    s.layer = LAYER_BACK;
    SetActorVisibility(index, 0);
    s.frame = SHADOW_FIRST_FRAME;
    ClearActorFields(s, ACTOR_FIELD_STATE, ACTOR_FIELD_SHADOW_LAST_CLEARED);
    // Copies the slot number as it stands now, so the effect sheet's slot has to be assigned
    // before the shadows are created.
    s.sheet = g_effectSheetSlot;
    s.drawFlags = 0;
    c.shadowActor = index;
    ++g_nextActorSlot;
}

void InitCombatantActors() {
    for (int16_t side = 0; side < 2; ++side) {
        BattleActor& c = g_battleActors[side];
        c.x = side == 0 ? LEFT_START_X : RIGHT_START_X;
        c.y = BATTLE_GROUND_Y;
        c.drawFlags = side == 0 ? 1 : 0;  // the left one is mirrored to face right
        c.layer = LAYER_MIDDLE;
        // Must come before CreateShadowActor: the range 41 to 50 contains followActor, and
        // clearing it afterwards would make the right shadow follow actor 0.
        ClearActorFields(c, ACTOR_FIELD_AUX_STATE, ACTOR_FIELD_LAST);
        CreateShadowActor(side);
    }
}

void UpdateShadowActor(int16_t side) {
    const BattleActor& c = g_battleActors[side];
    if (!IsActorIndex(c.shadowActor) || !IsActorIndex(c.followActor)) return;
    BattleActor& shadow = g_battleActors[c.shadowActor];
    const BattleActor& followed = g_battleActors[c.followActor];
    // Only x follows the actor. The height comes from the pose, so the shadow does not rise with
    // an actor in the air.
    shadow.x = followed.x;
    const int16_t pose = shadow.state;
    if (g_battleBackground == WATER_BACKGROUND && pose >= 1 && pose <= 7)
        UpdateWaterShadow(shadow, followed);
    else
        UpdateGroundShadow(shadow);
}

// Equal heights come out reversed: actors 0, 1 and 2 on one line are listed as 2, 1, 0, so the
// lowest index is painted last, on top. Collecting also sets the back page's visibility entry to
// 1, which means that a call changes the actors and is no mere query.
int16_t CollectLayerActors(int16_t layer) {
    const int16_t page = BackPage();
    const int end = std::min<int>(g_nextActorSlot, BATTLE_ACTOR_COUNT);
    int16_t count = 0;
    for (int16_t i = 0; i < end; ++i) {
        BattleActor& a = g_battleActors[i];
        if (a.layer != layer || a.drawnOnPage[page] == -1) continue;
        a.drawnOnPage[page] = 1;
        g_layerDrawList[count++] = i;
    }
    // An exchange sort that also swaps equal heights: later entries are
    // drawn in front.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (g_battleActors[g_layerDrawList[i]].y >= g_battleActors[g_layerDrawList[j]].y)
                std::swap(g_layerDrawList[i], g_layerDrawList[j]);
    return count;
}

void SaveActorDrawnState(int16_t actor) {
    BattleActor& a = g_battleActors[actor];
    const int16_t page = BackPage();
    a.drawnX[page] = a.x;
    a.drawnY[page] = a.y;
    a.drawnFrame[page] = a.frame;
    a.drawnSheet[page] = a.sheet;
    a.drawnFlags[page] = a.drawFlags;
}

void RenderBattleFrame(int16_t mode) {
    if (mode == 0)
        DrawBattleBgRows();
    else
        DrawBattleBgRowsByScreenColumn();
    // The first frame is drawn a line higher when the right side acts first.
    const int lift = mode == 1 && g_attackerSlot == 1 ? 1 : 0;
    for (int16_t layer : g_layerDrawOrder) {
        const int16_t count = CollectLayerActors(layer);
        for (int16_t i = 0; i < count; ++i) {
            const int16_t index = g_layerDrawList[i];
            const BattleActor& a = g_battleActors[index];
            // An actor without a loaded sheet is not drawn, but its state is still recorded below.
            if (a.sheet >= 0 && a.sheet < SHEET_SLOT_COUNT && g_sheetImage[a.sheet])
                DrawCellSpriteFrame(a.x, a.y - lift, a.frame, static_cast<uint16_t>(a.drawFlags),
                                    g_sheetImage[a.sheet], &g_sheetSpz[a.sheet]);
            SaveActorDrawnState(index);
        }
    }
    if (mode == 0) {
        // Flipped only after the layers are done, because collecting and recording both derive the
        // back page from this value. In other modes neither the flip nor the wait happens, and
        // presenting the frame is left to the caller.
        g_battleDrawPage ^= 1;
        ShowFrameAndWait(0);
        g_tickCounter = 0;
    }
}
