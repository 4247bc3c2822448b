export type * from "./connection";
export type * from "./project";
export type * from "./run";
export type * from "./signoff";
export type * from "./formal";
export type * from "./ingest";
export type * from "./autoware";
export type * from "./temporal";
