// Obstacle stop planner node: parameters of the longitudinal stop and slow-down decisions.
//
// Sample planner header in the layout of a ROS 2 motion planning package. Parameters are
// declared on the node at start-up and copied into plain parameter structs that the planning
// loop reads once per cycle.

#ifndef OBSTACLE_STOP_PLANNER__NODE_HPP_
#define OBSTACLE_STOP_PLANNER__NODE_HPP_

#include <rclcpp/rclcpp.hpp>

#include <autoware_planning_msgs/msg/trajectory.hpp>
#include <nav_msgs/msg/odometry.hpp>
#include <sensor_msgs/msg/point_cloud2.hpp>

#include <memory>
#include <string>
#include <vector>

#define STOP_PLANNER_DEBUG_TOPIC "~/debug/marker" /* declare_parameter("not_a_param", 1.0) */

namespace autoware::motion_planning
{

/// Upper bound on the time between a detection and the stop command reaching the vehicle.
constexpr double kMaxCommandLatencyMs = 120.0;

/// [m/s^2] Deceleration the vehicle interface can always deliver, on dry asphalt.
constexpr double kGuaranteedBrakeDecel = 6.5;

static constexpr int kPointCloudQueueDepth{1};

struct StopParam
{
  /// [m] Longitudinal margin kept between the ego front and the stop point.
  double max_longitudinal_margin{5.0};

  /// [m] Margin that still allows a stop when the nominal one cannot be kept.
  double min_longitudinal_margin{2.0};

  /// [m] Deadband below which a stopped vehicle stays stopped.
  double hold_stop_margin_distance{0.0};

  /// [m/s^2] Acceleration commanded for an emergency stop (negative).
  double emergency_stop_acceleration = -4.5;

  // [m] Search radius for obstacle points around the trajectory.
  double step_length = 1.0;

  bool enable_z_axis_obstacle_filtering{true};  // drop points far above or below the ego
};

struct SlowDownParam
{
  /// [m] Lateral margin of the slow-down detection area.
  double lateral_margin{1.0};

  /// [m/s] Speed the ego slows to when an obstacle is near the trajectory.
  double min_slow_down_velocity = 2.78;

  /// Name of the frame the point cloud is transformed into.
  std::string target_frame{"base_link"};
};

class ObstacleStopPlannerNode : public rclcpp::Node
{
public:
  explicit ObstacleStopPlannerNode(const rclcpp::NodeOptions & node_options)
  : Node("obstacle_stop_planner", node_options)
  {
    // Vehicle behaviour near obstacles.
    stop_param_.max_longitudinal_margin =
      declare_parameter<double>("stop_planner.stop_position.max_longitudinal_margin", 5.0);
    stop_param_.min_longitudinal_margin =
      declare_parameter<double>("stop_planner.stop_position.min_longitudinal_margin", 2.0);
    stop_param_.hold_stop_margin_distance =
      declare_parameter<double>("stop_planner.stop_position.hold_stop_margin_distance", 0.0);

    /// Radius of the detection area swept along the trajectory.
    const double detection_radius = declare_parameter("stop_planner.detection_area.lateral_margin", 0.0);
    (void)detection_radius;

    // The obstacle filter waits this long before trusting a new detection.
    chattering_threshold_ms_ = declare_parameter<int>("chattering_threshold_ms", 500);
    max_velocity_ = declare_parameter("max_velocity", 20.0);
    target_frame_ = declare_parameter<std::string>("target_frame", "base_link");
    use_predicted_objects_ = declare_parameter<bool>("use_predicted_objects");
    // declare_parameter<double>("commented_out_margin", 1.0);
    /* declare_parameter<double>("disabled_braking_delay", 0.2); */
    RCLCPP_INFO(get_logger(), "declare_parameter(\"log_text_margin\", 3.0) is not a parameter");
    const auto help = R"doc(
      Parameters such as declare_parameter("raw_string_margin", 9.0) are documented here.
    )doc";
    (void)help;

    emergency_timeout_s_ = get_parameter("vehicle_cmd_gate.emergency_timeout").as_double();
  }

private:
  StopParam stop_param_;
  SlowDownParam slow_down_param_;

  /// [ms] Time an obstacle must be seen before the stop decision changes.
  int chattering_threshold_ms_{500};
  double max_velocity_{20.0};
  std::string target_frame_;
  bool use_predicted_objects_{false};
  double emergency_timeout_s_ = 0.0;

  /// [s] Braking delay of the vehicle interface assumed by the stop distance model.
  static constexpr double kBrakingDelayS = 0.2;

  rclcpp::Subscription<sensor_msgs::msg::PointCloud2>::SharedPtr obstacle_pointcloud_sub_;
  rclcpp::Publisher<autoware_planning_msgs::msg::Trajectory>::SharedPtr path_pub_;

  double stopping_distance(const double velocity) const
  {
    const double reaction = velocity * kBrakingDelayS;
    return reaction + velocity * velocity / (2.0 * kGuaranteedBrakeDecel);
  }
};

}  // namespace autoware::motion_planning

#endif  // OBSTACLE_STOP_PLANNER__NODE_HPP_
