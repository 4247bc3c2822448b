// Scanner corpus input: a unit-commented field, a declared parameter and a raw string.
struct P {
  /// [m] margin
  double stop_margin{3.0};
};
void f() { declare_parameter<double>("max_decel", 4.0); auto r = R"x(raw)x"; }
