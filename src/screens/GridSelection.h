// The cargo of the current player's vehicle inside the trade dialog: 5 x 3
// goods boxes (row 0 at the bottom), one per unit carried, over as many empty
// frames as the vehicle carries. Hovering a box shows what the unit cost and
// what selling it here brings; a left press sells it (or asks to throw it
// away where the stop does not buy it). The boxes above a sold one slide down.
#pragma once

#include <vector>

#include "app/Types.h"
#include "layout/LayoutObject.h"
#include "world/VarAnimation.h"

class engImage;
class MySound;

struct GridCell {
    bool empty = true;
    engPointF from{0.0f, 0.0f};
    engPointF position{0.0f, 0.0f};
    engImage* picture = nullptr;  // the product's picture; held by the image manager
    int cargoIndex = -1;
};

class GridSelection : public engLayoutObject {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 3;
    static constexpr int kCells = kColumns * kRows;

    explicit GridSelection(engImage* boxImage);
    ~GridSelection() override;

    void OnUpdate(float dt) override;
    bool TakesPresses() const override { return true; }
    void OnDraw() override;
    void OnTransform() override;
    void OnHover(bool inside) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseButton(int button, bool pressed) override;

    void SetCell(int index, engImage* picture, int cargoIndex);
    void ClearCells();
    int FirstFreeCell() const;
    engPointF CellPosition(int index) const;
    void ShowSaleMoney(int cell, int amount);
    // Throws the unit of the cell away, with no money paid.
    void RemoveProduct(int cell);
    // The number of empty frames drawn: the vehicle's capacity.
    void SetUsableCells(int count) { usableCells = count; }

    const GridCell& Cell(int index) const { return cells[index]; }
    int GetHovered() const { return hovered; }
    bool IsBusy() const { return busy; }
    int GetUsableCells() const { return usableCells; }
    int GetIncome() const { return income; }
    const std::vector<int>& Moving() const { return moving; }
    const VarAnimation& TextAnimations() const { return textAnimations; }
    bool IsPopActive() const { return popActive; }

private:
    void ClearDetails();
    // Boxes above the cell move down one row each, as far as they stack.
    void SlideDown(int cell);
    void StartPop(int cell);
    // The details of the hovered box (none when it is empty).
    void ShowDetails();

    int hovered = -1;
    int cellWidth = 59;
    int cellHeight = 62;
    engPointF pointerLocal{0.0f, 0.0f};
    engImage* boxImage = nullptr;
    engImage* emptyImage = nullptr;
    GridCell cells[kCells];
    int usableCells = 0;
    bool busy = false;
    float collapseTime = 0.2f;
    float collapseTimer = 0.0f;
    std::vector<int> moving;
    bool popActive = false;
    float popTime = 0.15f;
    float popTimer = 0.0f;
    float popProgress = 0.0f;
    engImage* popPicture = nullptr;
    engPointF popPosition{0.0f, 0.0f};
    VarAnimation textAnimations;
    int income = 0;
    MySound* sound = nullptr;
};
