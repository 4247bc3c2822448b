// The planner-parameter bridge and the C++ source scanner.

export interface AutowareParameter {
  key: string;
  value: number;
  unit: string;
  description: string;
  is_violated: boolean;
  evidence_node_id: string;
  min_safe_threshold?: number;
  max_safe_threshold?: number;
  violation_reason?: string;
}

export interface AutowareBridgeResult {
  schema_version: "autoware-bridge-result/0.1" | (string & {});
  repo: string;
  package_path: string;
  config_file: string;
  node_name: string;
  is_breached: boolean;
  breached_param_keys: string[];
  impacted_evidence_ids: string[];
  raw_yaml: string;
  trusted: boolean;
  scope: string;
  disclaimer: string;
  parameters: AutowareParameter[];
}

export interface AutowareConfig {
  schema_version: "autoware-config/0.1" | (string & {});
  repo: string;
  package_path: string;
  config_file: string;
  node_name: string;
  yaml_text: string;
  parsed_parameters: Record<string, number>;
  evaluation: AutowareBridgeResult;
  disclaimer: string;
}

/** Values may arrive as anything a caller put in; the demo reads them as numbers. */
export interface AutowareEvaluationRequest {
  parameters: Record<string, unknown>;
  yaml_text?: string;
}

export interface AutowareCppScanRequest {
  cpp_code: string;
  file_name: string;
}

export interface AutowareCppScanProposal {
  variable: {
    name: string;
    cpp_type: string;
    default_value: number | string | null;
    line_number: number;
    is_ros_param: boolean;
    doc_comment: string;
  };
  suggested_evidence_id: string;
  confidence_score: number;
  suggested_threshold_direction: string;
  matched_keywords: string[];
  rationale: string;
}

export interface AutowareCppScanResult {
  file_name: string;
  total_variables_found: number;
  proposals_count: number;
  proposals: AutowareCppScanProposal[];
  limitations_disclaimer: string;
}
