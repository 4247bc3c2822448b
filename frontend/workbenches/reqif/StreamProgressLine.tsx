// The running stream import: objects, percentage, memory, phase and a bar.
import type { StreamProgress } from "./fileImport";

export function StreamProgressLine(props: {
  progress: StreamProgress;
  t(key: string, params?: Record<string, string | number>): string;
}) {
  const { progress, t } = props;
  return (
    <div className="reqif-progress" data-testid="reqif-stream-progress">
      <p>
        {t("reqif.streamProgress", {
          parsed: progress.parsed,
          total: progress.total === 0 ? "?" : progress.total,
          percent: progress.percentage.toFixed(0),
          memory: progress.memoryMb.toFixed(1),
        })}
      </p>
      <p className="reqif-progress__phase">{progress.phase}</p>
      <div className="reqif-progress__track">
        <div className="reqif-progress__bar" style={{ width: `${Math.max(5, progress.percentage)}%` }} />
      </div>
    </div>
  );
}
