// The servo reference preview's parameters and their sliders. They only set the plot's torque
// ceiling; nothing is run from them.
export interface ServoParams {
  torqueMaxNm: number;
  delayTicks: number;
  angularJerkMaxRadPerSecondCubed: number;
  shaftStiffnessNmPerRad: number;
}

export const INITIAL_SERVO_PARAMS: ServoParams = {
  torqueMaxNm: 1,
  delayTicks: 2,
  angularJerkMaxRadPerSecondCubed: 150,
  shaftStiffnessNmPerRad: 1,
};

export interface ServoSlider {
  field: keyof ServoParams;
  titleKey: "torque_ceiling" | "delay" | "jerk_ceiling" | "shaft_stiffness";
  unit: string;
  min: number;
  max: number;
  step: number;
  testId: string;
}

export const SERVO_SLIDERS: readonly ServoSlider[] = [
  {
    field: "torqueMaxNm",
    titleKey: "torque_ceiling",
    unit: "N·m",
    min: 0.01,
    max: 10,
    step: 0.01,
    testId: "servo-torque-max",
  },
  {
    field: "delayTicks",
    titleKey: "delay",
    unit: "tick (10 ms)",
    min: 0,
    max: 5,
    step: 1,
    testId: "servo-delay",
  },
  {
    field: "angularJerkMaxRadPerSecondCubed",
    titleKey: "jerk_ceiling",
    unit: "rad/s³",
    min: 50,
    max: 500,
    step: 1,
    testId: "servo-jerk-max",
  },
  {
    field: "shaftStiffnessNmPerRad",
    titleKey: "shaft_stiffness",
    unit: "N·m/rad",
    min: 0.01,
    max: 2000,
    step: 0.01,
    testId: "servo-shaft-stiffness",
  },
];
