// The selected node's sign-off record: fetched on a zero-delay timer whenever the node, the
// project, the user or the role changes. A change before the timer fires cancels it; a fetch
// already sent is not cancelled, and the last answer to arrive wins.
import { useEffect, useRef, useState } from "react";
import type { SignoffRecord } from "../../engine/records/signoff";
import type { InspectorPort } from "./inspectorPort";

export interface NodeSignoffState {
  record: SignoffRecord | null;
  loading: boolean;
  /** A decision's answer replaces the record at once. */
  replace: (record: SignoffRecord) => void;
}

export function useNodeSignoff(
  port: InspectorPort,
  projectId: string | null,
  nodeId: string | null,
  userId: string,
  role: string,
): NodeSignoffState {
  const [record, setRecord] = useState<SignoffRecord | null>(null);
  const [loading, setLoading] = useState(false);
  const alive = useRef(true);
  const inFlight = useRef(0);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  useEffect(() => {
    if (!projectId || !nodeId) return;
    const timer = setTimeout(() => {
      inFlight.current += 1;
      setLoading(true);
      port
        .getNodeSignoff(projectId, nodeId)
        .then((answer) => {
          if (alive.current) setRecord(answer);
        })
        .catch(() => {
          if (alive.current) setRecord(null);
        })
        .finally(() => {
          inFlight.current -= 1;
          if (alive.current && inFlight.current === 0) setLoading(false);
        });
    }, 0);
    return () => clearTimeout(timer);
    // The role is part of the key: the same user id under another role gets other actions.
  }, [port, projectId, nodeId, userId, role]);

  return { record, loading, replace: setRecord };
}
