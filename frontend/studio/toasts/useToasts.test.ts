import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createToastId } from "./toastList";
import { useToasts } from "./useToasts";

describe("toast timing", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const messages = (r: { current: ReturnType<typeof useToasts> }) => r.current.toasts.map((t) => t.message);

  it("removes three toasts newest first, one every 7 s", () => {
    const { result } = renderHook(() => useToasts());
    act(() => {
      result.current.pushToast("info", "first");
      result.current.pushToast("error", "second", "Title");
      result.current.pushToast("success", "third");
    });
    expect(messages(result)).toEqual(["first", "second", "third"]);
    act(() => vi.advanceTimersByTime(6999));
    expect(messages(result)).toEqual(["first", "second", "third"]);
    act(() => vi.advanceTimersByTime(1));
    expect(messages(result)).toEqual(["first", "second"]);
    act(() => vi.advanceTimersByTime(7000));
    expect(messages(result)).toEqual(["first"]);
    act(() => vi.advanceTimersByTime(7000));
    expect(messages(result)).toEqual([]);
  });

  it("restarts the count when the list changes", () => {
    const { result } = renderHook(() => useToasts());
    act(() => result.current.pushToast("info", "a"));
    act(() => vi.advanceTimersByTime(5000));
    act(() => result.current.pushToast("info", "b"));
    act(() => vi.advanceTimersByTime(5000));
    expect(messages(result)).toEqual(["a", "b"]);
    act(() => vi.advanceTimersByTime(2000));
    expect(messages(result)).toEqual(["a"]);
  });

  it("dismisses one toast by id and keeps the title", () => {
    const { result } = renderHook(() => useToasts());
    act(() => {
      result.current.pushToast("warning", "keep", "Kept");
      result.current.pushToast("error", "drop");
    });
    const drop = result.current.toasts[1].id;
    act(() => result.current.dismiss(drop));
    expect(result.current.toasts).toEqual([
      expect.objectContaining({ message: "keep", title: "Kept", type: "warning" }),
    ]);
  });

  it("makes ids of 7 base-36 characters", () => {
    expect(createToastId()).toMatch(/^[0-9a-z]{7}$/);
    expect(createToastId(() => 0.9999999)).toBe("zzzzzzz");
  });
});
