// Public surface of the GSN model: records, reference projects and layout.
export * from "./gsn";
export type * from "./layout/types";
export * from "./templates";
export { computeGsnLayout } from "./layout/computeGsnLayout";
export { getStudioVisualStatus } from "./layout/visualStatus";
export { arrowKey } from "./layout/edgeStyle";
export * as GSN_LAYOUT from "./layout/constants";
