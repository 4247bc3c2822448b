// Public surface of the GSN model: records, reference projects and layout.
export * from './gsn';
export type * from './layout/types';
export * from './templates';
