/*
 * Builds a well for the bench from the game's own field and figures and draws it their way. The
 * constructor fills the bottom rows, makes the top filled row the one being destroyed, and places
 * a preview and a falling figure. Step, run by the engine's update driver, moves the falling
 * figure and updates the field and particles. Frame advances the engine clock first, then draws.
 * The destructor drops the update callback before it frees the figures and the field.
 */
#include "field_scene.h"

#include <algorithm>
#include <cmath>

#include "app/startup.h"
#include "game/field.h"
#include "render/graphics_engine.h"
#include "render/particle_system_manager.h"

FieldScene::FieldScene(int rows, bool flash) {
  SetManagerFolders();
  SetShaderFolders();
  host_.game = CStates::kGameInProgress;
  host_.menu = CStates::kMenuHidden;
  host_.level = 10;
  host_.settings.lines_destruction = flash;
  host_.settings.blocks_details = 2;
  SetPlayHost(&host_);
  // The engine's clock is the game time the trails age by; its update steps drive the scene.
  CGraphicsEngine::Instance()->SetUpdateDriver([this] { Step(); }, 0.1f);

  CField& field = *CField::Instance();
  field.PrepareForNewGame();
  // The first filled row. For example, rows 0 gives size_h, so nothing is filled, and a rows value
  // above size_h clamps to 0.
  const int first = std::clamp(field.size_h - rows, 0, field.size_h);
  for (int row = first; row < field.size_h; ++row) {
    // The top filled row gets gap -1, which matches no column, so it is full. Every other row
    // leaves one open column in 1..size_w-2; for example, row 5 with size_w 12 gives 1 + 35 % 10 =
    // 6.
    const int gap = row == first ? -1 : 1 + (row * 7) % (field.size_w - 2);
    for (int column = 0; column < field.size_w; ++column) {
      FieldCell& cell = field.Cell(column, row);
      if (cell.IsWall() || column == gap) continue;
      cell.value = (row * 3 + column) % kBlockMaterialCount;
      cell.destroying = row == first;
      ++blocks_;
    }
  }

  preview_ = std::make_unique<CSimpleFigure>();
  preview_->CreateNext();
  preview_->SetShape(4);
  falling_ = std::make_unique<CSimpleFigure>();
  falling_->SetShape(6);
  falling_->Rotate();
  falling_->is_next = false;
  falling_->x = 4.0f;
  falling_->angle = 0.5f;  // a third of the way into the turn the plug-in started
  // The figure starts six rows above the first filled row, or at row 0.
  top_row_ = static_cast<float>(std::max(0, first - 6));
  blocks_ += 8;
}

FieldScene::~FieldScene() {
  // Dropped first, so that no Step runs while the figures and field are freed.
  CGraphicsEngine::Instance()->DropUpdateCallback();
  falling_.reset();
  preview_.reset();
  CField::Delete();
  SetPlayHost(nullptr);
}

void FieldScene::Step() {
  const CGraphicsEngine* engine = CGraphicsEngine::Instance();
  host_.game_time = engine->game_time();
  host_.frame_time = engine->frame_time();
  // The figure glides down three rows and starts over, so its trails show.
  falling_->y = top_row_ + std::fmod(host_.game_time, 1.0f) * 3.0f;
  falling_->UpdateTransforms();
  preview_->UpdateTransforms();
  CField::Instance()->Update();
  CParticleSystemManager::Instance()->Update();
}

void FieldScene::Frame() {
  CGraphicsEngine::Instance()->UpdateTime();
  falling_->Draw();
  preview_->Draw();
  CField::Instance()->Draw();
  CParticleSystemManager::Instance()->Draw();
}

const char* FieldScene::PathName() {
  switch (CField::Instance()->blocks().path()) {
    case BlockShaderPath::kVs20:
      return "vs_2_0";
    case BlockShaderPath::kVs11:
      return "vs_1_1";
    case BlockShaderPath::kBasic:
      break;
  }
  return "basic";
}
