/*
 * Draws and drives the cargo grid of the current player's vehicle. Cells are filled from outside
 * with SetCell, and OnTransform places them around the box's centre. Mouse moves map the pointer
 * to a hovered cell, and ShowDetails sends its cost, the stop's net income for it and the product
 * name to the layout. A left press sells the unit through the stop. This plays a sound, starts a
 * shrinking pop, shows the money earned, slides the boxes above down and refills the trade dialog.
 * While the slide runs the grid is busy and ignores input; OnUpdate advances the slide and pop
 * timers and OnDraw renders frames, boxes, texts and the pop.
 */
#include "screens/GridSelection.h"

#include <cmath>

#include "app/GameApp.h"
#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Product.h"
#include "board/Stop.h"
#include "engine/IEngine.h"
#include "layout/Image.h"
#include "layout/ImageManager.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/DialogFrame.h"
#include "screens/DialogLinks.h"
#include "screens/ScreenTools.h"
#include "screens/TradeDialog.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

constexpr int kTriggerNoSelling = 4;
constexpr float kHalfPi = 1.5707963f;

// A goods price less the player's discount, rounded down to a thousand.
int SalePrice(int price, float discount) {
    // Example: price 25500 with discount 0.2 gives 25500 - 5100 = 20400, and then 20000. Integer
    // division truncates toward zero.
    const int p = static_cast<int>(static_cast<float>(price) - static_cast<float>(price) * discount);
    return p / 1000 * 1000;
}

// Null when there is no world, so callers must check.
Counter* Player() { return g_world ? g_world->CurrentPlayer() : nullptr; }

TradeStop* Trading(Stop* stop) {
    TradeStop* trade = dynamic_cast<TradeStop*>(stop);
    // Only a trade stop with goods counts. Any other stop gives null, which turns off selling and
    // income.
    return trade && trade->hasGoods ? trade : nullptr;
}

TradeDialog* TheTradeDialog() { return dynamic_cast<TradeDialog*>(ScreenManager::Instance()->Find(ScreenName::kTradeDialog)); }

std::wstring Thousands(int amount) {
    std::wstring text = L"$%1K";
    // The amount is divided by 1000 with truncation, so 20400 shows as 20 and -1500 as -1.
    return FormatWith(text, amount / 1000);
}

}  // namespace

GridSelection::GridSelection(engImage* box) : boxImage(box) {
    className = "grid_selection";
    loaded = 1;
    // floor of 59.5 and 62.5 gives 59 and 62, the same as the member defaults.
    cellWidth = static_cast<int>(std::floor(59.5f));
    cellHeight = static_cast<int>(std::floor(62.5f));
    // The hit area is 5 x 57 = 285 wide and 3 x 60 = 180 high, a 2-pixel overlap per cell.
    SetSizeXY(static_cast<float>(kColumns * (cellWidth - 2)), static_cast<float>(kRows * (cellHeight - 2)));
    if (boxImage) boxImage->Acquire();
    SetFlag(FLAG_UPDATED, true);
    engImageManager* images = GlobalData::Instance()->imageManager;
    // Uses the application's image manager when the global one is not set.
    if (!images && g_app) images = g_app->GetImageManager();
    if (images) emptyImage = images->LoadImageA("gfx//Game_UI//box_empty", nullptr);
    if (emptyImage) emptyImage->Acquire();
    // May be null; the sale checks before playing.
    sound = MySoundManager::Instance()->Find("BuySell");
}

GridSelection::~GridSelection() {
    moving.clear();
    textAnimations.Clear();
}

engPointF GridSelection::CellPosition(int i) const {
    const engPointF c = box.GetCenter();
    const float column = static_cast<float>(i % kColumns);
    const float row = static_cast<float>(i / kColumns);
    // Columns step by cellWidth - 3 = 56 to the right. Row 0 sits at the box's bottom edge (larger
    // y), and each higher row is 59 less. Example: cell 7 is column 2, row 1, so x = left + 112 +
    // 29 + 2 and y = bottom - 59 - 31.
    return engPointF{c.x - size[0] / 2 + column * (cellWidth - 3) + cellWidth / 2 + 2,
                     c.y + size[1] / 2 - row * (cellHeight - 3) - cellHeight / 2};
}

void GridSelection::OnTransform() {
    // Resets every position, which also drops any slide offset in progress.
    for (int i = 0; i < kCells; ++i) cells[i].position = CellPosition(i);
}

void GridSelection::SetCell(int index, engImage* picture, int cargoIndex) {
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= kCells) return;
    cells[index].empty = false;
    cells[index].picture = picture;
    cells[index].cargoIndex = cargoIndex;
}

void GridSelection::ClearCells() {
    // Leaves cargoIndex as it was; only the empty flag and picture are cleared.
    for (GridCell& cell : cells) {
        cell.empty = true;
        cell.picture = nullptr;
    }
}

int GridSelection::FirstFreeCell() const {
    for (int i = 0; i < kCells; ++i)
        if (cells[i].empty) return i;
    // -1 when all 15 cells are full.
    return -1;
}

void GridSelection::ClearDetails() {
    hovered = -1;
    if (!layout) return;
    layout->ThrowRequest(REQUEST_VALUE, "last_price", engVariant(L"$--"));
    layout->ThrowRequest(REQUEST_VALUE, "income", engVariant(L"$--"));
    layout->ThrowRequest(REQUEST_VALUE, "prod_name", engVariant(L""));
}

void GridSelection::OnHover(bool inside) {
    if (busy) return;
    if (!inside) ClearDetails();
    SetFlag(FLAG_UPDATED, true);
}

void GridSelection::OnMouseMove(int x, int y) {
    if (busy) return;
    const engPointF c = box.GetCenter();
    // The pointer relative to the box's top-left corner.
    pointerLocal = engPointF{x - (c.x - size[0] / 2), y - (c.y - size[1] / 2)};
    const int column = static_cast<int>(pointerLocal.x / (cellWidth - 2));
    const int rowFromTop = static_cast<int>(pointerLocal.y / (cellHeight - 2));
    hovered = -1;
    if (pointerLocal.x >= 0 && pointerLocal.y >= 0 && column < kColumns && rowFromTop < kRows)
        hovered = column + (kRows - rowFromTop - 1) * kColumns;
    ShowDetails();
}

void GridSelection::ShowDetails() {
    if (hovered < 0 || cells[hovered].empty) {
        ClearDetails();
        SetFlag(FLAG_UPDATED, true);
        return;
    }
    Counter* counter = Player();
    const int index = cells[hovered].cargoIndex;
    // A cargoIndex outside the cargo list leaves the old details on screen.
    if (!counter || !layout || index < 0 || index >= static_cast<int>(counter->cargo.size())) return;
    const CargoEntry& entry = counter->cargo[index];
    layout->ThrowRequest(REQUEST_VALUE, "last_price", engVariant(Thousands(entry.price)));
    if (const Product* product = g_world->GetProduct(entry.goodsId))
        layout->ThrowRequest(REQUEST_VALUE, "prod_name", engVariant(product->name));
    TradeStop* stop = Trading(counter->CurrentStop());
    if (!stop) return;
    for (const GoodsOffer& offer : stop->offers) {
        if (offer.goodsId != entry.goodsId) continue;
        // A price of -1 means this stop does not buy the goods; the loop stops and income falls
        // through to "$--".
        if (offer.price == -1) break;
        // Kept in the member for OnMouseButton. Example: offer 30000, discount 0.1 gives 27000;
        // less the 20000 paid, income is 7000, shown as "$7K".
        income = SalePrice(offer.price, counter->cardsDiscount) - entry.price;
        layout->ThrowRequest(REQUEST_VALUE, "income", engVariant(Thousands(income)));
        SetFlag(FLAG_UPDATED, true);
        return;
    }
    layout->ThrowRequest(REQUEST_VALUE, "income", engVariant(L"$--"));
    SetFlag(FLAG_UPDATED, true);
}

void GridSelection::OnMouseButton(int button, bool pressed) {
    if (busy) return;
    // Trigger 4 being set blocks all selling.
    if (dialogframe::Trigger(kTriggerNoSelling) != 0) return;
    if (button != 0 || !pressed || hovered < 0 || cells[hovered].empty) return;
    Counter* counter = Player();
    TradeStop* stop = counter ? Trading(counter->CurrentStop()) : nullptr;
    if (!stop) return;
    const int cell = hovered;
    const int index = cells[cell].cargoIndex;
    // The entry frees itself with its last unit: keep its goods type first.
    const int goodsId = index >= 0 && index < static_cast<int>(counter->cargo.size()) ? counter->cargo[index].goodsId : -1;
    // On a failed sale, the trade dialog is asked about throwing away this cell's unit.
    if (!stop->SellCargo(counter, index)) {
        if (TradeDialog* dialog = TheTradeDialog()) dialog->AskDeleteProduct(cell);
        SetFlag(FLAG_UPDATED, true);
        return;
    }
    if (sound) sound->Play();
    StartPop(cell);
    // Marked empty before SlideDown, so only the boxes above it move.
    cells[cell].empty = true;
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "cargo", engVariant(counter->cargoCount));
    int lastOffer = -1;
    int paid = 0;
    // Every slot that offers this goods shows a money text; paid and lastOffer end up from the
    // last matching slot.
    for (int j = 0; j < TradeStop::OFFER_SLOTS; ++j) {
        if (stop->offers[j].goodsId != goodsId) continue;
        paid = SalePrice(stop->offers[j].price, counter->cardsDiscount);
        ShowSaleMoney(cell, paid);
        lastOffer = j;
    }
    // Only once the player has no unit of the goods left. The slot's profit and effect objects
    // show when its price equals the world's lowest for those goods and that range is not a single
    // value.
    if (lastOffer >= 0 && !counter->HasCargo(goodsId) && layout && g_world) {
        int lowest = 0, highest = 0;
        g_world->GetGoodPriceRange(stop->offers[lastOffer].goodsId, &lowest, &highest);
        const bool visible = stop->offers[lastOffer].price == lowest && lowest != highest;
        layout->ShowObject(("profit" + std::to_string(lastOffer)).c_str(), visible);
        layout->ShowObject(("effect" + std::to_string(lastOffer)).c_str(), visible);
    }
    // income comes from the last ShowDetails for this cell; only a positive one is reported as
    // goods transported.
    if (income > 0) dialoglinks::GoodsTransported(counter, goodsId, paid);
    // Help points at the back button when the stop has no owner, can be bought, and the player has
    // more money than its base price.
    if (!stop->GetOwner() && counter->money > stop->GetBasePrice() && stop->IsBuyable())
        dialoglinks::ShowHelpAt("GridSelection1", "but_back");
    SlideDown(cell);
    if (TradeDialog* dialog = TheTradeDialog()) dialog->Fill(stop, true);
    SetFlag(FLAG_UPDATED, true);
}

// The pop draws the sold box at its old place, shrinking and fading.
void GridSelection::StartPop(int cell) {
    popPicture = cells[cell].picture;
    popPosition = cells[cell].position;
    popTimer = 0.0f;
    popActive = true;
}

void GridSelection::SlideDown(int cell) {
    moving.clear();
    // Collects the filled cells straight above, stopping at the first gap. Example: selling cell 2
    // with 7 and 12 full gives moving {7, 12}.
    for (int k = cell + kColumns; k < kCells && !cells[k].empty; k += kColumns) moving.push_back(k);
    if (moving.empty()) return;
    collapseTimer = 0.0f;
    // Input stays off and the hover is cleared until OnUpdate ends the slide.
    busy = true;
    hovered = -1;
    for (int& k : moving) {
        GridCell& from = cells[k];
        GridCell& to = cells[k - kColumns];
        to.picture = from.picture;
        to.empty = from.empty;
        to.cargoIndex = from.cargoIndex;
        // The box starts drawing at its old, higher place; OnUpdate moves it down from `from`.
        to.from = from.position;
        to.position = from.position;
        from.empty = true;
        from.picture = nullptr;
        // Rewritten to the destination index, so moving now names the cells that hold the sliding
        // boxes ({2, 7} in the example).
        k -= kColumns;
    }
}

void GridSelection::RemoveProduct(int cell) {
    if (cell < 0 || cell >= kCells || cells[cell].empty) return;
    Counter* counter = Player();
    const int index = cells[cell].cargoIndex;
    if (counter && index >= 0 && index < static_cast<int>(counter->cargo.size())) {
        CargoEntry& entry = counter->cargo[index];
        // The goods type is cleared when the count reaches zero, freeing the entry.
        if (entry.count > 0 && --entry.count == 0) entry.goodsId = -1;
        if (counter->cargoCount > 0) --counter->cargoCount;
        if (layout) layout->ThrowRequest(REQUEST_VALUE, "cargo", engVariant(counter->cargoCount));
    }
    StartPop(cell);
    cells[cell].empty = true;
    // No sound, money text or trade dialog refill, unlike a sale.
    SlideDown(cell);
}

void GridSelection::ShowSaleMoney(int cell, int amount) {
    if (cell < 0 || cell >= kCells) return;
    // A green text at the cell's position with a {0, -50} offset, showing the formatted money
    // change.
    textAnimations.AddTextAnimation("", nullptr, 1.0f, true, 0, 255, 0, 255, FormatMoneyChange(amount),
                                    engEasing::SineOut, engEasing::SineIn, cells[cell].position,
                                    engPointF{0.0f, -50.0f});
}

void GridSelection::OnUpdate(float dt) {
    textAnimations.Update(dt);
    if (busy) {
        collapseTimer += dt;
        float offset = static_cast<float>(cellHeight - 3);
        bool ended = false;
        if (collapseTimer < collapseTime) {
            // Eases from 0 to 59 pixels as 1 - cos. Halfway, at 0.1 of 0.2, the offset is 0.293 x
            // 59, about 17.3.
            offset = (1.0f - std::cos(collapseTimer / collapseTime * kHalfPi)) * static_cast<float>(cellHeight - 3);
        } else {
            busy = false;
            collapseTimer = 0.0f;
            ended = true;
        }
        // On the last step the offset is the full 59, so each box lands exactly one row lower.
        for (int k : moving) cells[k].position.y = cells[k].from.y + offset;
        if (ended) {
            int pointer[2];
            PointerPosition(pointer);
            // Sends a mouse event at the current pointer, so the hover is worked out again after a
            // slide that input was locked out of.
            engLayoutObject::Mouse(512, pointer);
        }
    }
    if (popActive) {
        popTimer += dt;
        // Eases with sin to 1; the pop is drawn only while progress is below 1.
        popProgress = popTimer < popTime ? std::sin(popTimer / popTime * kHalfPi) : 1.0f;
    }
}

void GridSelection::OnDraw() {
    ApplyColor();
    if (emptyImage && emptyImage->IsLoaded()) {
        // Empty frames only for the first usableCells cells, 2 pixels to the left of the cell
        // position.
        for (int i = 0; i < usableCells && i < kCells; ++i)
            emptyImage->DrawRotated(cells[i].position.x - 2, cells[i].position.y, 0.0f, 0);
    }
    if (boxImage && boxImage->IsLoaded()) {
        for (int column = 0; column < kColumns; ++column) {
            for (int row = 0; row < kRows; ++row) {
                const int f = row * kColumns + column;
                const GridCell& cell = cells[f];
                if (cell.empty) continue;
                // The hovered box is drawn 4 pixels left and 3 down.
                const float dx = f == hovered ? -4.0f : 0.0f;
                const float dy = f == hovered ? 3.0f : 0.0f;
                boxImage->DrawRotated(cell.position.x + dx, cell.position.y + dy, 0.0f, 0);
                if (cell.picture) cell.picture->DrawRotated(cell.position.x + dx - 2, cell.position.y + dy, 0.0f, 0);
            }
        }
    }
    textAnimations.DrawTexts();
    if (popActive && popProgress < 1.0f) {
        // Alpha and scale shrink together: progress 0.5 gives alpha 127 and scale 0.5.
        int a = static_cast<int>((1.0f - popProgress) * 255.0f);
        a = a < 0 ? 0 : (a > 255 ? 255 : a);
        ApplyColorWith(TBaseColor<int>(255, 255, 255, a));
        const engPointF scale{1.0f - popProgress, 1.0f - popProgress};
        if (boxImage) boxImage->DrawRotatedScaled(popPosition.x, popPosition.y, 0.0f, scale, 0);
        if (popPicture) popPicture->DrawRotatedScaled(popPosition.x, popPosition.y, 0.0f, scale, 0);
        // Puts the normal colour back for whatever draws next.
        ApplyColor();
    }
}
