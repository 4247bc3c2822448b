// The eight reference projects, in the order the hub lists them.
import type { ProjectTemplate } from '../gsn';
import { AEB_SAFETY_CASE_TEMPLATE } from './aebSafetyCase';
import { AUTOWARE_AEB_TEMPLATE, AUTOWARE_SCENARIO } from './autowareAeb';
import { CIVIL_SERVO_AXIS_TEMPLATE, SERVO_PREVIEW_SCENARIO } from './civilServoAxis';
import { DO178C_FBW_TEMPLATE } from './do178cFbw';
import { EU_AI_ACT_HUMANOID_TEMPLATE } from './euAiActHumanoid';
import { NONLINEAR_SERVO_PHASE2_TEMPLATE, PHASE2_SCENARIO } from './nonlinearServoPhase2';
import { OPENPILOT_AEB_TEMPLATE, STOPPING_MARGIN_SCENARIO } from './openpilotAeb';
import { PUMP_REVIEW_TEMPLATE } from './pumpReview';

export {
  AEB_SAFETY_CASE_TEMPLATE,
  AUTOWARE_AEB_TEMPLATE,
  CIVIL_SERVO_AXIS_TEMPLATE,
  DO178C_FBW_TEMPLATE,
  EU_AI_ACT_HUMANOID_TEMPLATE,
  NONLINEAR_SERVO_PHASE2_TEMPLATE,
  OPENPILOT_AEB_TEMPLATE,
  PUMP_REVIEW_TEMPLATE,
};

// What the studio's scenario overlays do to particular reference arguments.
export { AUTOWARE_SCENARIO, PHASE2_SCENARIO, SERVO_PREVIEW_SCENARIO, STOPPING_MARGIN_SCENARIO };

export const TEMPLATES: readonly ProjectTemplate[] = Object.freeze([
  PUMP_REVIEW_TEMPLATE,
  AEB_SAFETY_CASE_TEMPLATE,
  OPENPILOT_AEB_TEMPLATE,
  AUTOWARE_AEB_TEMPLATE,
  DO178C_FBW_TEMPLATE,
  EU_AI_ACT_HUMANOID_TEMPLATE,
  CIVIL_SERVO_AXIS_TEMPLATE,
  NONLINEAR_SERVO_PHASE2_TEMPLATE,
]);
