// The crate of PhysicsRoom.json stepped by the library alone: 30 frames of
// two 1/60 s steps; prints the instance's y as the evaluator prints a real.
#include <box2d/box2d.h>

#include <cstdio>

int main() {
  b2World world(b2Vec2(0, 10));
  world.SetAutoClearForces(false);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(100 * 0.1f, 50 * 0.1f);
  b2Body* body = world.CreateBody(&def);
  b2Vec2 points[4] = {{0, 0}, {1.6f, 0}, {1.6f, 1.6f}, {0, 1.6f}};
  b2PolygonShape box;
  box.Set(points, 4);
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.density = 1;
  fixture.friction = 0.2f;
  body->CreateFixture(&fixture);
  for (int frame = 0; frame < 30; ++frame)
    for (int step = 0; step < 2; ++step) world.Step(1.0f / 60.0f, 10, 10);
  std::printf("%.2f\n", double(body->GetPosition().y / 0.1f));
}
