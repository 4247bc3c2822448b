// The engine-facing part of the studio's state, and the port through which the shell's
// algorithms read and change it. Views never touch this directly.
import type { ProjectDocument, ProjectRecord, SnapshotRecord } from "../../engine";
import type { AutowareBridgeResult, AutowareEvaluationRequest } from "../../engine/records/autoware";
import { DEFAULT_PHASE2_PARAMS } from "../../engine";
import { BUILT_IN_PERSONAS, type Persona } from "../persona/personas";
import type { ToastType } from "../toasts/toastList";
import { INITIAL_FAULT_SCENARIO, type FaultScenario } from "../scenario/scenarioState";
import { initialPhase2Run, type Phase2RunState } from "../scenario/phase2Run";
import { INITIAL_SERVO_PARAMS, type ServoParams } from "../traces/servoParams";

export interface StudioData {
  projects: ProjectRecord[];
  projectsLoading: boolean;
  currentProject: ProjectDocument | null;
  currentSnapshot: SnapshotRecord | null;
  activeClaimId: string | null;
  gapNodeIds: ReadonlySet<string>;
  snapshotUploading: boolean;
  /** One analysis run at a time: the bar's run buttons wait while it is on. */
  analysisRunning: boolean;
  projectHubOpen: boolean;
  currentUser: Persona;
  /** Fault parameters, repair overlay and Autoware fault of the reference scenarios. */
  faults: FaultScenario;
  /** Phase-2 parameters, result, error and run sequence; a project load moves the sequence on. */
  phase2: Phase2RunState;
  servo: ServoParams;
}

export const INITIAL_STUDIO_DATA: StudioData = {
  projects: [],
  projectsLoading: false,
  currentProject: null,
  currentSnapshot: null,
  activeClaimId: null,
  gapNodeIds: new Set(),
  snapshotUploading: false,
  analysisRunning: false,
  projectHubOpen: false,
  currentUser: BUILT_IN_PERSONAS[0],
  faults: INITIAL_FAULT_SCENARIO,
  phase2: initialPhase2Run(DEFAULT_PHASE2_PARAMS),
  servo: INITIAL_SERVO_PARAMS,
};

/** Client operations the shell itself calls; the real ones come from the engine module. */
export interface StudioOps {
  isDesktop(): boolean;
  isCloudPlayground(): boolean;
  listProjects(): Promise<ProjectRecord[]>;
  getProject(projectId: string): Promise<ProjectDocument>;
  createProject(title: string, sector: string): Promise<ProjectDocument>;
  importSnapshot(
    projectId: string,
    graph: import("../../model").GsnGraph,
    expectedRevision: number,
  ): Promise<SnapshotRecord>;
  setActiveRbacUser(userId: string, role: string): void;
  formatApiError(error: unknown): string;
  evaluateAutowareConfig(request: AutowareEvaluationRequest): Promise<AutowareBridgeResult>;
}

export interface StudioPort {
  ops: StudioOps;
  get(): StudioData;
  update(patch: Partial<StudioData> | ((data: StudioData) => Partial<StudioData>)): void;
  toast(type: ToastType, message: string, title?: string): void;
  t(key: string, params?: Record<string, unknown>): string;
}
