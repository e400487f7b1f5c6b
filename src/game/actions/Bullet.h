// On every ball: what the ball does to what it strikes (glass targets, hazards, static
// geometry), and its removal 6 seconds after its first frame.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace tf {

class Bullet : public Component {
 public:
  static constexpr const char* kTypeName = "Bullet";
  static void reflect(TypeBuilder<Bullet>& b);

  // Hit effects for hazards, one picked at random per strike; 7 slots for the designer to fill.
  Array<TemplateRef> badlyEffect{std::vector<TemplateRef>(7)};
  TemplateRef GlassDestructionSFX;  // sound effect object spawned at a struck hazard
  ObjRef recycle;                   // replaced at start-up by the object tagged "Recycle"

  // Starts the ball's lifetime.
  void dess();

  void start() override;
  void update() override;
  void on_collision_enter(Object& other) override;

  // Seconds between a ball's first frame and its removal, and between a hazard strike and the
  // removal of the hazard and of the effect copies.
  static constexpr double kLifetime = 6.0;
  static constexpr double kHazardDelay = 0.4;
  static constexpr double kEffectLifetime = 6.0;

 private:
  friend class Shooting;  // sets `des` on every ball it spawns
  void strike_hazard(Object& hazard);

  bool can = true;   // may still break a target or set off a hazard
  bool des = false;  // the lifetime runs
};

}  // namespace tf
