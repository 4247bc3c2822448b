// Floating panel that reads a GSN graph file, checks it in the browser, shows its SHA-256
// fingerprint and commits it as the project's next snapshot.
import { useRef, useState } from "react";
import { FileJson, LoaderCircle, UploadCloud, X } from "lucide-react";
import { useI18n } from "../../i18n";
import type { GsnGraph } from "../../model";
import { formatFileSize, readGraphFile } from "./graphFile";

export function JsonIngestPanel(props: {
  expectedRevision: number;
  isUploading: boolean;
  onCommit: (graph: GsnGraph) => Promise<void>;
  onClose?: () => void;
}) {
  const { t } = useI18n();
  const [dragOver, setDragOver] = useState(false);
  const [graph, setGraph] = useState<GsnGraph | null>(null);
  const [fileName, setFileName] = useState<string | null>(null);
  const [fileSize, setFileSize] = useState(0);
  const [fingerprint, setFingerprint] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);

  const accept = async (file: File | undefined) => {
    if (file === undefined) return;
    setError(null);
    setFileName(file.name);
    setFileSize(file.size);
    const reading = await readGraphFile(file, props.expectedRevision);
    setFingerprint(reading.fingerprint);
    if (reading.result.ok) {
      setGraph(reading.result.graph);
    } else {
      setGraph(null);
      setError(t(reading.result.error));
    }
  };

  const commit = async () => {
    if (graph === null) return;
    await props.onCommit(graph);
    setGraph(null);
    setFileName(null);
    setFingerprint(null);
    props.onClose?.();
  };

  return (
    <div
      className="ingest-panel"
      role="dialog"
      aria-label={t("ingest.title")}
      data-testid="json-ingest-panel"
    >
      <header className="ingest-panel__header">
        <div>
          <h2>{t("ingest.title")}</h2>
          <p>
            {t("ingest.expectedRevision")} <span className="gsn-mono">R{props.expectedRevision}</span>
          </p>
        </div>
        {props.onClose !== undefined && (
          <button type="button" className="icon-btn" aria-label={t("common.close")} onClick={props.onClose}>
            <X size={16} aria-hidden />
          </button>
        )}
      </header>
      <div
        className={`dropzone ${dragOver ? "is-over" : ""}`}
        role="button"
        tabIndex={0}
        data-testid="json-ingest-dropzone"
        onClick={() => inputRef.current?.click()}
        onKeyDown={(event) => {
          if (event.key === "Enter" || event.key === " ") inputRef.current?.click();
        }}
        onDragOver={(event) => {
          event.preventDefault();
          setDragOver(true);
        }}
        onDragLeave={() => setDragOver(false)}
        onDrop={(event) => {
          event.preventDefault();
          setDragOver(false);
          void accept(event.dataTransfer.files[0]);
        }}
      >
        <UploadCloud size={22} aria-hidden />
        <span>{t("ingest.dropHint")}</span>
        <small>{t("ingest.supportedSchemas")}</small>
        <input
          ref={inputRef}
          type="file"
          accept=".json"
          hidden
          data-testid="json-ingest-file"
          onChange={(event) => {
            void accept(event.target.files?.[0]);
            event.target.value = "";
          }}
        />
      </div>
      {error !== null && (
        <div className="ingest-error" role="alert" data-testid="json-ingest-error">
          {error}
        </div>
      )}
      {graph !== null && (
        <div className="ingest-details">
          <dl className="info-list">
            <dt>{t("ingest.file")}</dt>
            <dd>
              <FileJson size={12} aria-hidden /> {fileName} · {formatFileSize(fileSize)}
            </dd>
            <dt>{t("ingest.graphAndSchema")}</dt>
            <dd className="gsn-mono">
              {String(graph.graph_id ?? "—")} (v{String(graph.schema_version)})
            </dd>
            <dt>{t("ingest.nodesAndEdges")}</dt>
            <dd>{t("project.graphCounts", { nodes: graph.nodes.length, edges: graph.edges.length })}</dd>
            <dt>{t("ingest.fingerprint")}</dt>
            <dd className="gsn-mono ingest-fingerprint">{fingerprint}</dd>
          </dl>
          <button
            type="button"
            className="studio-btn studio-btn--primary"
            disabled={props.isUploading}
            onClick={() => void commit()}
            data-testid="json-ingest-commit"
          >
            {props.isUploading ? <LoaderCircle size={14} className="spin" aria-hidden /> : null}
            {props.isUploading
              ? t("ingest.uploading")
              : t("ingest.commit", { revision: props.expectedRevision })}
          </button>
        </div>
      )}
    </div>
  );
}
